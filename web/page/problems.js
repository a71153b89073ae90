// The checker's problems as one types: once typing has paused, ulvane-check's WebAssembly
// build reads the script in a worker of its own (checker.js); each problem is underlined in
// the editor and listed under it in words, with a button that makes its fix when the checker
// has proven one. A run never waits for it, and a warning never stops one.
import { changedLines, editsOf, makeFix, offsetOf } from './explain.js';
import { counted } from './values.js';
import { markedPlace } from './afterrun.js';

const CHECK_PAUSE_MS = 400;
const KINDS = { error: 'Error', warning: 'Warning', note: 'Note' };


export class Problems {
  // box: the section that lists them, with title and list inside it.
  constructor(editor, { box, title, list }) {
    this.editor = editor;
    this.box = box;
    this.title = title;
    this.list = list;
    this.timer = 0;
    this.id = 0;
    // Answers awaited by check(), by the id of the question.
    this.waiting = new Map();
    this.checker = new Worker('checker.js');
    this.checker.onmessage = ({ data }) => {
      const resolve = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      if (resolve) resolve(data.problems);
      else this.show(data);
    };
    this.asked = 0;
    // The names an exercise's givens declare while one is open (practice.js): the checker
    // counts them as declared.
    this.given = null;
  }

  // The problems of script, whenever the checker has read it, with the proven fix of the
  // error of that code and message.
  check(script, code, message) {
    const id = `run-${++this.asked}`;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.checker.postMessage({ id, script, code, message, given: this.givenList() });
    });
  }

  // The given names as the checker takes them, one a line, or null.
  givenList() {
    return this.given && this.given.join('\n');
  }

  // Checks the script once typing pauses; the problems listed were those of the text before
  // the edit, so they go at once.
  checkSoon() {
    this.box.hidden = true;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.checked = this.editor.text;
      this.checker.postMessage({ id: ++this.id, script: this.checked, fixes: true, given: this.givenList() });
    }, CHECK_PAUSE_MS);
  }

  show({ id, problems }) {
    // An answer for a script that has changed since is dropped: a newer one is on its way.
    const text = this.editor.text;
    if (id !== this.id || text !== this.checked) return;
    // A place past the script's last character is shown just after it, as the error line is.
    const placed = problems.map((problem) => {
      const { line, column } = markedPlace(text, problem.line, problem.column);
      return { ...problem, line, column, offset: offsetOf(text, line, column) };
    });
    this.editor.showProblems(placed);
    this.list.replaceChildren(...placed.map((problem) => this.item(problem, text)));
    const count = (severity) => placed.filter((p) => p.severity === severity).length;
    this.title.textContent = `Problems: ${counted(count('error'), 'error')}, ${counted(count('warning'), 'warning')}`;
    this.box.hidden = placed.length === 0;
  }

  // One problem of script in words: its kind, place, message and code; a click puts the caret
  // on it. Its proven fix, if it has one, follows.
  item(problem, script) {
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
    const edits = editsOf(script, problem);
    if (edits.length > 0) item.append(' ', this.fixButton(script, edits));
    return item;
  }

  // "Use fix", which makes the edits of a fix of script while it is the editor's; its title
  // and its words for screen readers say how the lines will read.
  fixButton(script, edits) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'problem-fix';
    const fixed = changedLines(script, edits);
    button.title = fixed;
    button.append('Use fix');
    const said = button.appendChild(document.createElement('span'));
    said.className = 'visually-hidden';
    said.textContent = `: the script then reads ${fixed}`;
    button.addEventListener('click', () => {
      if (this.editor.text === script) makeFix(this.editor, edits);
    });
    return button;
  }
}
