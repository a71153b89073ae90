// The Ulvane extension's code. When ulvane-check speaks the Language Server Protocol (it does
// from the version that has --lsp), the extension runs it as a language server: problems
// underlined as one types, the explanation on hover, fixes as quick fixes, go to definition
// and the outline of declarations. The checker is `ulvane-check` on the PATH, or the program
// the setting ulvane.checkerPath names. Without it, the task "ulvane: check" is the way to
// check a file: it runs ulvane-check once, and its problem matcher puts each problem in the
// Problems panel. The client is written here against VS Code's own API, with no library of
// its own, so that the installed folder (share/ulvane/vscode) works as it is copied.
const vscode = require('vscode');
const { execFileSync, spawn } = require('child_process');

function checkTask() {
  const definition = { type: 'ulvane', task: 'check' };
  return new vscode.Task(definition, vscode.TaskScope.Workspace, 'check', 'ulvane',
    new vscode.ShellExecution(checkerCommand(), ['${file}']), ['$ulvane-check']);
}

function checkerCommand() {
  return vscode.workspace.getConfiguration('ulvane').get('checkerPath') || 'ulvane-check';
}

// Whether command is a checker with a language server: its usage names --lsp.
function speaksLsp(command) {
  try {
    return execFileSync(command, ['--help'], { encoding: 'utf8', timeout: 10000 }).includes('--lsp');
  } catch {
    return false;
  }
}

// JSON-RPC over the server's standard input and output, each message framed with its
// Content-Length in bytes.
class Connection {
  constructor(command, onNotification) {
    this.child = spawn(command, ['--lsp'], { stdio: ['pipe', 'pipe', 'ignore'] });
    this.pending = new Map();
    this.nextId = 1;
    this.buffer = Buffer.alloc(0);
    this.onNotification = onNotification;
    this.child.stdout.on('data', (chunk) => this.receive(chunk));
    this.child.on('exit', () => {
      for (const { reject } of this.pending.values()) reject(new Error('ulvane-check --lsp ended'));
      this.pending.clear();
    });
    this.child.on('error', () => {});
    this.child.stdin.on('error', () => {});
  }

  send(message) {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
    this.child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
    this.child.stdin.write(body);
  }

  request(method, params) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.send({ id, method, params });
    });
  }

  notify(method, params) {
    this.send({ method, params });
  }

  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    for (;;) {
      const end = this.buffer.indexOf('\r\n\r\n');
      if (end < 0) return;
      const length = Number(/Content-Length: (\d+)/i.exec(this.buffer.subarray(0, end).toString('ascii'))?.[1]);
      if (this.buffer.length < end + 4 + length) return;
      const message = JSON.parse(this.buffer.subarray(end + 4, end + 4 + length).toString('utf8'));
      this.buffer = this.buffer.subarray(end + 4 + length);
      if (message.id !== undefined && this.pending.has(message.id)) {
        const { resolve, reject } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(message.error.message));
        else resolve(message.result);
      } else if (message.method) {
        this.onNotification(message.method, message.params);
      }
    }
  }

  stop() {
    this.request('shutdown').then(() => this.notify('exit'), () => {}).finally(() => this.child.kill());
  }
}

// The protocol's positions and ranges are VS Code's: lines from 0, characters in UTF-16.
const toRange = (r) => new vscode.Range(r.start.line, r.start.character, r.end.line, r.end.character);
const fromPosition = (p) => ({ line: p.line, character: p.character });
const fromRange = (r) => ({ start: fromPosition(r.start), end: fromPosition(r.end) });

function toDiagnostic(d) {
  const diagnostic = new vscode.Diagnostic(toRange(d.range), d.message,
    d.severity === 1 ? vscode.DiagnosticSeverity.Error : vscode.DiagnosticSeverity.Warning);
  diagnostic.source = d.source;
  diagnostic.code = d.codeDescription ? { value: d.code, target: vscode.Uri.parse(d.codeDescription.href) } : d.code;
  diagnostic.relatedInformation = (d.relatedInformation ?? []).map((r) =>
    new vscode.DiagnosticRelatedInformation(new vscode.Location(vscode.Uri.parse(r.location.uri), toRange(r.location.range)), r.message));
  return diagnostic;
}

function startServer(context, command) {
  const diagnostics = vscode.languages.createDiagnosticCollection('ulvane');
  const connection = new Connection(command, (method, params) => {
    if (method === 'textDocument/publishDiagnostics') {
      diagnostics.set(vscode.Uri.parse(params.uri), params.diagnostics.map(toDiagnostic));
    }
  });
  const ready = connection.request('initialize', { processId: process.pid, rootUri: null, capabilities: {} })
    .then(() => connection.notify('initialized', {}));
  const isUlvane = (document) => document.languageId === 'ulvane';
  const identify = (document) => ({ uri: document.uri.toString() });
  const open = (document) => {
    if (!isUlvane(document)) return;
    ready.then(() => connection.notify('textDocument/didOpen', {
      textDocument: { ...identify(document), languageId: 'ulvane', version: document.version, text: document.getText() },
    }));
  };
  const ask = (method, params) => ready.then(() => connection.request(method, params)).catch(() => null);
  const selector = { language: 'ulvane' };

  vscode.workspace.textDocuments.forEach(open);
  context.subscriptions.push(
    diagnostics,
    vscode.workspace.onDidOpenTextDocument(open),
    vscode.workspace.onDidChangeTextDocument(({ document }) => {
      if (!isUlvane(document)) return;
      ready.then(() => connection.notify('textDocument/didChange', {
        textDocument: { ...identify(document), version: document.version },
        contentChanges: [{ text: document.getText() }],
      }));
    }),
    vscode.workspace.onDidCloseTextDocument((document) => {
      if (isUlvane(document)) ready.then(() => connection.notify('textDocument/didClose', { textDocument: identify(document) }));
    }),
    vscode.languages.registerHoverProvider(selector, {
      async provideHover(document, position) {
        const hover = await ask('textDocument/hover', { textDocument: identify(document), position: fromPosition(position) });
        return hover && new vscode.Hover(new vscode.MarkdownString(hover.contents.value));
      },
    }),
    vscode.languages.registerCodeActionsProvider(selector, {
      async provideCodeActions(document, range) {
        const actions = await ask('textDocument/codeAction', {
          textDocument: identify(document), range: fromRange(range), context: { diagnostics: [] },
        });
        return (actions ?? []).map((offered) => {
          const action = new vscode.CodeAction(offered.title, vscode.CodeActionKind.QuickFix);
          action.edit = new vscode.WorkspaceEdit();
          for (const [uri, edits] of Object.entries(offered.edit.changes)) {
            for (const edit of edits) action.edit.replace(vscode.Uri.parse(uri), toRange(edit.range), edit.newText);
          }
          action.diagnostics = offered.diagnostics.map(toDiagnostic);
          action.isPreferred = offered.isPreferred;
          return action;
        });
      },
    }, { providedCodeActionKinds: [vscode.CodeActionKind.QuickFix] }),
    vscode.languages.registerDefinitionProvider(selector, {
      async provideDefinition(document, position) {
        const location = await ask('textDocument/definition', { textDocument: identify(document), position: fromPosition(position) });
        return location && new vscode.Location(vscode.Uri.parse(location.uri), toRange(location.range));
      },
    }),
    vscode.languages.registerDocumentSymbolProvider(selector, {
      async provideDocumentSymbols(document) {
        const symbols = await ask('textDocument/documentSymbol', { textDocument: identify(document) });
        return (symbols ?? []).map((s) =>
          new vscode.DocumentSymbol(s.name, '', vscode.SymbolKind.Variable, toRange(s.range), toRange(s.selectionRange)));
      },
    }),
    { dispose: () => connection.stop() },
  );
  return connection;
}

function activate(context) {
  context.subscriptions.push(vscode.tasks.registerTaskProvider('ulvane', {
    provideTasks: () => [checkTask()],
    resolveTask: (task) => (task.definition.task === 'check' ? checkTask() : undefined),
  }));
  const command = checkerCommand();
  if (speaksLsp(command)) startServer(context, command);
}

module.exports = { activate, deactivate() {} };
