// The explanation under an error: the table's entry for the code the interpreter stopped
// with (diagnostics.js, built from src/diagnostics and docs/diagnostics.md), and from the
// checker's finding of it in the same script, what its notes say and its proven fix, the
// faulty lines put right with a button that makes the change; and when the message quotes ''
// for the end of the script, that it does.
import { diagnostics } from './diagnostics.js';
import { changedLines, endOfScriptNote, errorMessage, findingOf, makeFix, offsetOf } from './explain.js';

export class Explanation {
  // ui: the section (box) and its parts; editor: where "Use this fix" makes the change;
  // problems: the checker, asked for the findings of the script that ran; tokens: the
  // TokenSource that lexes it; found(problem), called with the checker's problem that is the
  // run's error, once it has come.
  constructor(ui, editor, problems, tokens, found = () => {}) {
    this.ui = ui;
    this.editor = editor;
    this.problems = problems;
    this.tokens = tokens;
    this.found = found;
    // The fix offered, while the script is the one it was made for.
    this.offered = null;
    this.shown = 0;
    ui.apply.addEventListener('click', () => {
      if (this.offered && this.offered.script === editor.text) makeFix(editor, this.offered.edits);
    });
  }

  // Explains the error in stderr of a run of script, which stopped with the error of code;
  // returns the explanation as plain text for the announcement, or '' when there is none.
  // The checker's notes and fix follow when it has read the script.
  show(stderr, script, code) {
    this.hide();
    const entry = code && diagnostics.find((d) => d.code === code);
    const message = errorMessage(stderr);
    if (!entry || message === null) return '';
    const { ui } = this;
    const shown = ++this.shown;
    ui.box.dataset.code = entry.code;
    ui.meaning.innerHTML = entry.meaning;
    ui.fix.innerHTML = entry.fix;
    ui.detail.hidden = true;
    ui.wrong.textContent = entry.wrong;
    ui.right.textContent = entry.right;
    ui.yours.hidden = true;
    ui.box.hidden = false;
    Promise.all([this.problems.check(script, code, message), this.tokens.of(script)]).then(([problems, tokens]) => {
      if (shown !== this.shown || ui.box.hidden) return;
      const found = findingOf(problems, script, code, message);
      ui.box.dataset.checked = 'true';
      // The checker's place for the error lies at or before the token the message quotes.
      const from = found ? offsetOf(script, found.problem.line, found.problem.column) : 0;
      const detail = [found?.detail, endOfScriptNote(message, tokens, from)].filter(Boolean).join(' ');
      ui.detail.textContent = detail;
      ui.detail.hidden = !detail;
      if (!found) return;
      this.found(found.problem);
      if (found.edits.length > 0) {
        this.offered = { script, edits: found.edits };
        ui.code.textContent = changedLines(script, found.edits);
        ui.yours.hidden = false;
      }
    });
    return [ui.meaning.textContent, `How to fix it: ${ui.fix.textContent}`].join(' ');
  }

  hide() {
    this.ui.box.hidden = true;
    delete this.ui.box.dataset.checked;
    this.offered = null;
  }
}
