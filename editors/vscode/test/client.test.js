// The extension's language client against the real ulvane-check --lsp, with VS Code's API
// stood in for by the little of it the extension uses: a script with an error and a warning
// is opened and its diagnostics come back at their places; an edit updates them; hover, the
// quick fix, go to definition and the outline answer from the server.
// Run: node --test test/ (ULVANE_CHECK names the checker; default ../../build/ulvane-check)
const assert = require('node:assert/strict');
const Module = require('node:module');
const path = require('node:path');
const { test } = require('node:test');

const checker = process.env.ULVANE_CHECK ?? path.join(__dirname, '..', '..', '..', 'build', 'ulvane-check');

class Range {
  constructor(startLine, startCharacter, endLine, endCharacter) {
    this.start = { line: startLine, character: startCharacter };
    this.end = { line: endLine, character: endCharacter };
  }
}
const registered = {};
let published = new Map();
const handlers = { open: [], change: [], close: [] };
const fake = {
  Range,
  Uri: { parse: (text) => ({ text, toString: () => text }) },
  Diagnostic: class { constructor(range, message, severity) { Object.assign(this, { range, message, severity }); } },
  DiagnosticSeverity: { Error: 0, Warning: 1 },
  DiagnosticRelatedInformation: class { constructor(location, message) { Object.assign(this, { location, message }); } },
  Location: class { constructor(uri, range) { Object.assign(this, { uri, range }); } },
  Hover: class { constructor(contents) { this.contents = contents; } },
  MarkdownString: class { constructor(value) { this.value = value; } },
  CodeAction: class { constructor(title, kind) { Object.assign(this, { title, kind }); } },
  CodeActionKind: { QuickFix: 'quickfix' },
  WorkspaceEdit: class {
    constructor() { this.edits = []; }
    replace(uri, range, newText) { this.edits.push({ uri, range, newText }); }
  },
  DocumentSymbol: class { constructor(name, detail, kind, range) { Object.assign(this, { name, kind, range }); } },
  SymbolKind: { Variable: 12 },
  Task: class {},
  TaskScope: { Workspace: 1 },
  ShellExecution: class {},
  tasks: { registerTaskProvider: () => ({ dispose() {} }) },
  workspace: {
    getConfiguration: () => ({ get: () => checker }),
    textDocuments: [],
    onDidOpenTextDocument: (f) => handlers.open.push(f),
    onDidChangeTextDocument: (f) => handlers.change.push(f),
    onDidCloseTextDocument: (f) => handlers.close.push(f),
  },
  languages: {
    createDiagnosticCollection: () => ({ set: (uri, list) => published.set(uri.toString(), list), dispose() {} }),
    registerHoverProvider: (_, p) => (registered.hover = p),
    registerCodeActionsProvider: (_, p) => (registered.actions = p),
    registerDefinitionProvider: (_, p) => (registered.definition = p),
    registerDocumentSymbolProvider: (_, p) => (registered.symbols = p),
  },
};
const load = Module._load;
Module._load = (request, ...rest) => (request === 'vscode' ? fake : load(request, ...rest));
const extension = require('../extension.js');

const until = async (holds) => {
  for (let i = 0; i < 500 && !holds(); i++) await new Promise((r) => setTimeout(r, 10));
  assert.ok(holds(), 'waited 5 s');
};
const places = (uri) => (published.get(uri) ?? []).map((d) =>
  `${d.range.start.line}:${d.range.start.character}-${d.range.end.character} ${d.code.value} ${d.severity}`);

test('the client speaks with ulvane-check --lsp', async () => {
  const uri = 'file:///work/a.ulv';
  let text = 'var total = 5;\nprint("😀", totl);\nwhile (total < 9) {\n  var step = 1;\n  total = total + step;\n}\n';
  const document = { uri: fake.Uri.parse(uri), languageId: 'ulvane', version: 1, getText: () => text };
  fake.workspace.textDocuments.push(document);
  const context = { subscriptions: [] };
  extension.activate(context);
  // The emoji takes two UTF-16 code units.
  await until(() => places(uri).length === 2);
  assert.deepEqual(places(uri), ['1:12-16 undefined-variable 0', '3:2-5 var-in-loop 1']);

  text += 'total == 1;\n';
  document.version = 2;
  handlers.change.forEach((f) => f({ document }));
  await until(() => places(uri).length === 3);
  assert.equal(places(uri)[2], '6:0-5 comparison-as-statement 0');

  const hover = await registered.hover.provideHover(document, { line: 1, character: 13 });
  assert.match(hover.contents.value, /^## undefined-variable\n/);

  const [fix] = await registered.actions.provideCodeActions(document, new Range(1, 13, 1, 13));
  assert.equal(fix.title, 'Replace totl with total');
  assert.deepEqual(fix.edit.edits.map((e) => [e.range.start, e.range.end, e.newText]),
    [[{ line: 1, character: 12 }, { line: 1, character: 16 }, 'total']]);

  const location = await registered.definition.provideDefinition(document, { line: 4, character: 18 });
  assert.deepEqual([location.uri.toString(), location.range.start, location.range.end],
    [uri, { line: 3, character: 6 }, { line: 3, character: 10 }]);
  const symbols = await registered.symbols.provideDocumentSymbols(document);
  assert.deepEqual(symbols.map((s) => s.name), ['total', 'step']);

  for (const subscription of context.subscriptions) subscription.dispose?.();
});
