// Step mode: a recorded run shown one step at a time, with the statement marked in the editor,
// the variables, the output so far, what the step did in words, how often each line has run,
// and, with Predict on, a question about the next value before it is shown.
import { Recording } from './stepper.js';
import { grouped, quoted } from './values.js';
import { describeStep, wordsOf } from './narrate.js';

const times = (n) => (n === 1 ? 'once' : n === 2 ? 'twice' : `${grouped(n)} times`);

// The Predict switch is remembered, as the script is.
const PREDICT = `ulvane-playground ${location.pathname} predict`;

export class StepMode {
  // ui: the page's elements; editor and output: the page's editor and output pane; tokens:
  // the TokenSource that lexes scripts.
  constructor(ui, editor, output, tokens) {
    this.ui = ui;
    this.editor = editor;
    this.output = output;
    this.tokens = tokens;
    // The recorded run, the step shown (0-based) and the script's tokens; null outside Step
    // mode.
    this.stepping = null;
    // The run waiting for its script's tokens before Step mode shows it, or null.
    this.entering = null;
    try {
      ui.predict.checked = localStorage.getItem(PREDICT) === 'on';
    } catch {
      // Off when storage is not available.
    }
    ui.predict.addEventListener('change', () => {
      try {
        localStorage.setItem(PREDICT, ui.predict.checked ? 'on' : 'off');
      } catch {
        // Not remembered.
      }
      if (!ui.predict.checked && this.stepping) ui.prediction.hidden = true;
    });
    ui.prediction.addEventListener('submit', (event) => {
      event.preventDefault();
      this.answer();
    });
  }

  get active() {
    return this.stepping !== null;
  }

  get step() {
    return this.stepping.step;
  }

  // Enters Step mode with a recorded run, if it has a record of at least one step and its
  // script is still the editor's: done is { script, stdout, record, endless }, end { status,
  // stderr } of the run, or null when it was stopped. Returns whether it will: the steps show
  // once the script's tokens have come, unless the script was edited or another run started
  // in the meantime.
  enter(done, end) {
    const { editor } = this;
    if (!done?.record || done.record.steps === 0 || done.script !== editor.text) return false;
    const entering = { done, end };
    this.entering = entering;
    this.tokens.of(done.script).then((tokens) => {
      if (this.entering !== entering || done.script !== editor.text) return;
      this.entering = null;
      this.showRun(done, end, tokens);
    });
    return true;
  }

  showRun(done, end, tokens) {
    const { ui } = this;
    const shown = new Recording(done.record, done.stdout.join(), end);
    // The record's tokens are the lexer's, as these are; were they ever not the same, the
    // lines of steps would be marked instead of their text.
    const exact = tokens.length === done.record.tokens - 1;
    this.stepping = {
      shown,
      tokens,
      exact,
      words: exact ? wordsOf(tokens) : null,
      step: 0,
      script: done.script,
    };
    ui.stepSlider.max = String(shown.length);
    const notes = [];
    if (done.record.capped) {
      notes.push(`Only the first ${grouped(shown.length)} steps were recorded; the run went on ` +
        (end ? 'unrecorded to its end.' : 'unrecorded until it was stopped.'));
      if (done.endless) notes.push(done.endless);
    } else if (!end) {
      notes.push('The run was stopped: its last step is the last one shown.');
    }
    ui.stepNote.textContent = notes.join(' ');
    ui.stepNote.hidden = notes.length === 0;
    ui.stepper.hidden = false;
    ui.variablesPane.hidden = false;
    document.body.classList.add('stepping');
    this.show(0);
    ui.stepForward.focus();
  }

  leave() {
    this.entering = null;
    if (!this.stepping) return;
    const { ui, editor } = this;
    this.stepping = null;
    ui.stepper.hidden = true;
    ui.variablesPane.hidden = true;
    ui.prediction.hidden = true;
    document.body.classList.remove('stepping');
    editor.clearStep();
    editor.showRunCounts(null);
  }

  // Shows step; said: a sentence to say before what the step did.
  show(step, said = '') {
    const { ui, editor, stepping } = this;
    ui.prediction.hidden = true;
    const { shown } = stepping;
    step = Math.max(0, Math.min(shown.length - 1, step));
    stepping.step = step;
    const { first, last, line } = shown.at(step);
    const { tokens, exact } = stepping;
    if (exact) {
      editor.markStep(tokens.list[first].start, tokens.list[last].end);
    } else {
      const shownLine = tokens.editorLine(line);
      editor.markStepLines(shownLine, shownLine);
    }
    this.showVariables(shown.variablesAt(step));
    const error = shown.errorAt(step);
    this.output.show(shown.outputAt(step), error);
    // As after a run: a print that failed left its line without a newline (none has one
    // under the header directive).
    this.output.markCut(error !== '' && this.output.endsMidLine() && !tokens.directive);
    ui.stepSays.textContent = (said ? `${said} ` : '') + describeStep(shown, step, stepping.script, stepping.words, tokens);
    const lineOfStep = (s) => (exact ? tokens.list[shown.at(s).first].row : tokens.editorLine(shown.at(s).line));
    const runs = shown.lineRunsAt(step, lineOfStep);
    editor.showRunCounts(runs);
    // The gutter's counts are drawn for the eye; the current line's is said in words too.
    const current = lineOfStep(step);
    ui.stepLine.textContent = `Line ${current} has run ${times(runs.get(current) ?? 0)}.`;
    ui.stepSlider.value = String(step + 1);
    ui.stepPosition.textContent = `Step ${grouped(step + 1)} of ${grouped(shown.length)}`;
    ui.stepFirst.disabled = ui.stepBack.disabled = step === 0;
    ui.stepForward.disabled = ui.stepLast.disabled = step === shown.length - 1;
  }

  showVariables(variables) {
    const rows = variables.map(({ name, value, string, exact, changed, shadowed }) => {
      const row = document.createElement('tr');
      if (changed) row.classList.add('changed');
      if (shadowed) row.classList.add('shadowed');
      const nameCell = row.insertCell();
      nameCell.textContent = name;
      const valueCell = row.insertCell();
      const text = valueCell.appendChild(document.createElement('span'));
      text.className = string ? 'value-string' : 'value-number';
      text.textContent = string ? quoted(value) : value;
      if (exact !== null) {
        // Shown beside the printed value on hover and on focus; read out with it.
        text.dataset.exact = exact;
        text.tabIndex = 0;
        text.title = `exactly ${exact}`;
        const whole = valueCell.appendChild(document.createElement('span'));
        whole.className = 'visually-hidden';
        whole.textContent = ` (exactly ${exact})`;
      }
      const notes = [];
      if (changed) notes.push('changed');
      if (shadowed) notes.push(`never read: the first ${name} is used`);
      if (notes.length) {
        const note = valueCell.appendChild(document.createElement('span'));
        note.className = 'value-note';
        note.textContent = notes.join(' · ');
      }
      return row;
    });
    this.ui.variables.replaceChildren(...rows);
    this.ui.noVariables.hidden = rows.length > 0;
  }

  move(to) {
    if (this.stepping && !this.ui.stepper.hidden) this.show(to);
  }

  // One step forward; with Predict on, when the next step changes a variable, the page first
  // asks for its new value.
  forward() {
    const { ui, stepping } = this;
    if (!stepping || ui.stepper.hidden) return;
    const { shown, step } = stepping;
    const next = step + 1;
    const change = ui.predict.checked && next < shown.length ? shown.changesOf(next)[0] : null;
    if (!change) {
      this.move(next);
      return;
    }
    const name = shown.record.names[change.variable];
    const { first, last } = shown.at(next);
    const statement = stepping.words ? stepping.script.slice(stepping.words[first].start, stepping.words[last].end) : 'the next step';
    stepping.guessing = { next, name, change };
    ui.guessLabel.textContent = `Next: ${statement} What will ${name} be after it?`;
    ui.guess.value = '';
    ui.prediction.hidden = false;
    ui.guess.focus();
  }

  // The guess typed is judged, and the step it was about is shown.
  answer() {
    const { ui, stepping } = this;
    const guessing = stepping?.guessing;
    if (!guessing) return;
    stepping.guessing = null;
    const { next, name, change } = guessing;
    const { record } = stepping.shown;
    const string = record.string[record.changes[next]] !== 0;
    const shownValue = string ? quoted(change.value) : change.value;
    const guess = ui.guess.value.trim();
    const exact = record.numbers[record.changes[next]];
    const right = string ? guess === change.value || guess === shownValue
      : guess === change.value || (guess !== '' && Number(guess) === exact);
    this.show(next, right ? `Right: ${name} is now ${shownValue}.` : `Not quite: you said ${guess || 'nothing'}, and ${name} is now ${shownValue}.`);
    ui.stepForward.focus();
  }

  // Takes the question about the next value back.
  takeBackGuess() {
    this.stepping.guessing = null;
    this.ui.prediction.hidden = true;
    this.ui.stepForward.focus();
  }
}
