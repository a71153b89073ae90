// The Ulvane extension's one piece of code: a task "ulvane: check" that runs ulvane-check on
// the file being edited, whose problems the ulvane-check problem matcher puts in the
// Problems panel at their lines and columns.
const vscode = require('vscode');

function checkTask() {
  const definition = { type: 'ulvane', task: 'check' };
  return new vscode.Task(definition, vscode.TaskScope.Workspace, 'check', 'ulvane',
    new vscode.ShellExecution('ulvane-check', ['${file}']), ['$ulvane-check']);
}

function activate(context) {
  context.subscriptions.push(vscode.tasks.registerTaskProvider('ulvane', {
    provideTasks: () => [checkTask()],
    resolveTask: (task) => (task.definition.task === 'check' ? checkTask() : undefined),
  }));
}

module.exports = { activate, deactivate() {} };
