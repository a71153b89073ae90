// The checker's problems as one types: once typing has paused, ulvane-check's WebAssembly
// build reads the script in a worker of its own (checker.js); each problem is underlined in
// the editor and listed under it in words. A run never waits for it, and a warning never
// stops one.
const CHECK_PAUSE_MS = 400;
const KINDS = { error: 'Error', warning: 'Warning', note: 'Note' };

// The offset in text of a line and a column counted in characters, both from 1.
function offsetOf(text, line, column) {
  let at = 0;
  for (let i = 1; i < line && at >= 0; i++) at = text.indexOf('\n', at) + 1 || -1;
  if (at < 0) return text.length;
  for (let i = 1; i < column && at < text.length && text[at] !== '\n'; i++) at += text.codePointAt(at) > 0xffff ? 2 : 1;
  return at;
}

const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

export class Problems {
  // box: the section that lists them, with title and list inside it.
  constructor(editor, { box, title, list }) {
    this.editor = editor;
    this.box = box;
    this.title = title;
    this.list = list;
    this.timer = 0;
    this.id = 0;
    this.checker = new Worker('checker.js');
    this.checker.onmessage = ({ data }) => this.show(data);
  }

  // Checks the script once typing pauses; the problems listed were those of the text before
  // the edit, so they go at once.
  checkSoon() {
    this.box.hidden = true;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.checker.postMessage({ id: ++this.id, script: this.editor.text }), CHECK_PAUSE_MS);
  }

  show({ id, problems }) {
    // An answer for a script that has changed since is dropped: a newer one is on its way.
    if (id !== this.id) return;
    const text = this.editor.text;
    const placed = problems.map((problem) => ({ ...problem, offset: offsetOf(text, problem.line, problem.column) }));
    this.editor.showProblems(placed);
    this.list.replaceChildren(...placed.map((problem) => this.item(problem)));
    const count = (severity) => placed.filter((p) => p.severity === severity).length;
    this.title.textContent = `Problems: ${plural(count('error'), 'error')}, ${plural(count('warning'), 'warning')}`;
    this.box.hidden = placed.length === 0;
  }

  // One problem in words: its kind, place, message and code; a click puts the caret on it.
  item(problem) {
    const item = document.createElement('li');
    const button = item.appendChild(document.createElement('button'));
    button.type = 'button';
    button.className = `problem problem-${problem.severity}`;
    const kind = button.appendChild(document.createElement('span'));
    kind.className = 'problem-kind';
    kind.textContent = KINDS[problem.severity];
    button.append(` line ${problem.line}, column ${problem.column}: ${problem.message} `);
    const code = button.appendChild(document.createElement('span'));
    code.className = 'problem-code';
    code.textContent = `[${problem.code}]`;
    button.addEventListener('click', () => {
      this.editor.input.focus();
      this.editor.input.setSelectionRange(problem.offset, problem.offset);
    });
    return item;
  }
}
