// The explanation under an error: the table's entry for the code the interpreter stopped
// with (diagnostics.js, built from src/diagnostics and docs/diagnostics.md), and from the
// checker's finding of it in the same script, what its notes say and its proven fix, the
// faulty lines put right with a button that makes the change.
import { diagnostics } from './diagnostics.js';
import { changedLines, errorMessage, findingOf, makeFix } from './explain.js';

export class Explanation {
  // ui: the section (box) and its parts; editor: where "Use this fix" makes the change;
  // problems: the checker, asked for the findings of the script that ran; found(problem),
  // called with the checker's problem that is the run's error, once it has come.
  constructor(ui, editor, problems, found = () => {}) {
    this.ui = ui;
    this.editor = editor;
    this.problems = problems;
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
    this.problems.check(script, code, message).then((problems) => {
      if (shown !== this.shown || ui.box.hidden) return;
      const found = findingOf(problems, script, code, message);
      ui.box.dataset.checked = 'true';
      if (!found) return;
      this.found(found.problem);
      ui.detail.textContent = found.detail;
      ui.detail.hidden = !found.detail;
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
