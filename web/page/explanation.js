// The explanation under an error: the catalogue's entry for it (diagnostics.js, built from
// docs/diagnostics.md), a sentence about the learner's own script where there is one, and
// the faulty lines put right with a button that makes the change.
import { diagnostics } from './diagnostics.js';
import { applyFix, explainError } from './explain.js';

// The whole lines of the script that a fix changes, as they read with it.
function changedLines(script, fix) {
  const fixed = applyFix(script, fix);
  const start = fixed.lastIndexOf('\n', fix.start - 1) + 1;
  const newline = fixed.indexOf('\n', fix.start + fix.text.length);
  return fixed.slice(start, newline < 0 ? fixed.length : newline);
}

export class Explanation {
  // ui: the section (box) and its parts; editor: where "Use this fix" makes the change.
  constructor(ui, editor) {
    this.ui = ui;
    this.editor = editor;
    // The fix offered, while the script is the one it was made for.
    this.offered = null;
    ui.apply.addEventListener('click', () => {
      if (!this.offered || this.offered.script !== editor.text) return;
      const { fix } = this.offered;
      editor.replaceRange(fix.start, fix.end, fix.text);
      editor.input.focus();
    });
  }

  // Explains the error in stderr of a run of script; returns the explanation as plain text
  // for the announcement, or '' when there is none.
  show(stderr, script) {
    this.hide();
    let found = null;
    try {
      found = explainError(stderr, script);
    } catch (error) {
      // A fault in explaining must not stop the run's end from showing; it is still thrown.
      queueMicrotask(() => {
        throw error;
      });
    }
    const entry = found && diagnostics.find((d) => d.code === found.code);
    if (!entry) return '';
    const { ui } = this;
    ui.box.dataset.code = entry.code;
    ui.meaning.innerHTML = entry.meaning;
    ui.fix.innerHTML = entry.fix;
    ui.detail.textContent = found.detail;
    ui.detail.hidden = !found.detail;
    ui.wrong.textContent = entry.wrong;
    ui.right.textContent = entry.right;
    if (found.fix) {
      this.offered = { script, fix: found.fix };
      ui.code.textContent = changedLines(script, found.fix);
    }
    ui.yours.hidden = !found.fix;
    ui.box.hidden = false;
    return [ui.meaning.textContent, found.detail, `How to fix it: ${ui.fix.textContent}`].filter(Boolean).join(' ');
  }

  hide() {
    this.ui.box.hidden = true;
    this.offered = null;
  }
}
