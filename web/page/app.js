// The playground page: wires the editor, the examples menu, Run, Step and Stop, Step mode, the
// output pane and share links together.
import { Editor } from './editor.js';
import { Output } from './output.js';
import { examples } from './examples.js';
import { Runner } from './runner.js';
import { fragmentFor, scriptFromFragment } from './share.js';
import { TokenSource } from './tokens.js';
import { ByteStore, endlessLoop, endlessLoopNote } from './stepper.js';
import { Explanation } from './explanation.js';
import { Problems } from './problems.js';
import { StepMode } from './stepmode.js';

const ERROR_LINE = /^\[Error at line (-?\d+)\]/m;
// Standard output kept for Step mode; output past it is shown while recording, not when stepping.
const STEP_OUTPUT_LIMIT = 64 << 20;

const $ = (id) => document.getElementById(id);
const ui = {
  examples: $('examples'),
  restore: $('restore'),
  glanceOpen: $('glance-open'),
  glance: $('glance'),
  run: $('run'),
  step: $('step'),
  stepper: $('stepper'),
  stepFirst: $('step-first'),
  stepBack: $('step-back'),
  stepForward: $('step-forward'),
  stepLast: $('step-last'),
  stepSlider: $('step-slider'),
  stepPosition: $('step-position'),
  stepLeave: $('step-leave'),
  stepNote: $('step-note'),
  stepSays: $('step-says'),
  predict: $('predict'),
  prediction: $('prediction'),
  guess: $('guess'),
  guessLabel: $('guess-label'),
  variablesPane: $('variables-pane'),
  variables: document.querySelector('#variables tbody'),
  noVariables: $('no-variables'),
  stop: $('stop'),
  share: $('share'),
  shareRow: $('share-row'),
  shareLink: $('share-link'),
  shareLabel: document.querySelector('label[for="share-link"]'),
  status: $('status'),
  output: $('output'),
  stdout: $('stdout'),
  stderr: $('stderr'),
  errorNote: $('error-note'),
  announce: $('announce'),
  trimmed: $('trimmed'),
};

// The script in the editor is kept in the browser's storage after every change, so that a
// reload does not lose a learner's work. The key names this copy of the page: the origin may
// hold other sites and other copies. Storage may be turned off or full; the page works without.
const STORED_SCRIPT = `ulvane-playground ${location.pathname} script`;

function keepScript(text) {
  try {
    localStorage.setItem(STORED_SCRIPT, text);
  } catch {
    // Not kept: a reload starts from the default example.
  }
}

function keptScript() {
  try {
    return localStorage.getItem(STORED_SCRIPT);
  } catch {
    return null;
  }
}

// The script's tokens, from the lexer in the checker's WebAssembly build, for the highlighting,
// the error line and Step mode.
const tokenSource = new TokenSource('checker.js');

// Once the script is edited, the menu no longer names an example, Step mode ends and the error
// line is no longer marked.
const editor = new Editor($('editor'), tokenSource, () => {
  const example = examples.find((e) => e.name === ui.examples.value);
  if (example && example.text !== editor.text) ui.examples.value = '';
  stepMode.leave();
  ui.errorNote.hidden = true;
  explanation.hide();
  keepScript(editor.text);
  if (editor.text !== replaced?.example) hideRestore();
  problems.checkSoon();
});

const problems = new Problems(editor, { box: $('problems'), title: $('problems-title'), list: $('problems-list') });
const explanation = new Explanation({
  box: $('explain'),
  meaning: $('explain-meaning'),
  detail: $('explain-detail'),
  fix: $('explain-fix'),
  yours: $('explain-yours'),
  code: $('explain-code'),
  wrong: $('explain-wrong'),
  right: $('explain-right'),
  apply: $('apply-fix'),
}, editor, problems);

// A script of the learner's own that an example replaced, and that example's text, until the
// script is restored or the example is edited: one click brings the script back.
let replaced = null;

function hideRestore() {
  replaced = null;
  ui.restore.hidden = true;
}

const output = new Output({ box: ui.output, stdout: ui.stdout, stderr: ui.stderr, trimmed: ui.trimmed });

function setRunning(running) {
  ui.stop.disabled = !running;
  document.body.classList.toggle('running', running);
}

function setStatus(text, kind) {
  ui.status.textContent = text;
  ui.status.dataset.kind = kind;
}

// The run being recorded for Step mode: the script, its output and, once it came, its record.
let recording = null;
const stepMode = new StepMode(ui, editor, output, tokenSource);

const runner = new Runner('worker.js', {
  output(fd, bytes) {
    if (recording && fd === 1) recording.stdout.add(bytes);
    output.add(fd, bytes);
  },
  steps(count) {
    setStatus(`Still running: step ${count.toLocaleString('en')}… (Stop ends it)`, 'running');
  },
  record(record) {
    recording.record = record;
    // Output after the last recorded step is never shown in Step mode.
    recording.stdout.limit = record.steps > 0 ? record.output[record.steps - 1] : 0;
    if (!record.capped) return;
    // Which loop never ends is the checker's finding, asked for when the recording started;
    // the record says which loop the run is in.
    const recorded = recording;
    Promise.all([recorded.tokens, recorded.problems]).then(([tokens, problems]) => {
      if (recorded !== recording) return;
      const loop = endlessLoop(record, tokens, problems);
      recorded.endless = loop && endlessLoopNote(loop);
      setStatus(`Recorded ${record.steps.toLocaleString('en')} steps; running on unrecorded…` +
        (loop ? ` The loop on line ${loop.line} never ends: Stop ends it.` : ''), 'running');
    });
  },
  exit(status, code) {
    output.finish();
    setRunning(false);
    setStatus(`exit status ${status}`, status === 0 ? 'ok' : 'error');
    const explained = explanation.show(ui.stderr.textContent, ran, code);
    announceEnd(`Finished, exit status ${status}.`, explained);
    if (enterStepMode({ status, stderr: ui.stderr.textContent })) return;
    const named = ERROR_LINE.exec(ui.stderr.textContent);
    // The message counts lines as the lexer does; the script's tokens tell which line of the
    // editor that is. They were asked for when the run started, and have come by now but for
    // the shortest runs.
    const thisRun = runs;
    if (named) tokenSource.of(ran).then((tokens) => thisRun === runs && showErrorLine(tokens.editorLine(Number(named[1]))));
  },
  failed(message) {
    recording = null;
    output.finish();
    setRunning(false);
    setStatus(message, 'error');
  },
});

// The script of the last run, whose lines an error message names, and how many runs began.
let ran = '';
let runs = 0;

// Marks the line an error names, and names it in words beside the output.
function showErrorLine(line) {
  if (!editor.markError(line)) return;
  ui.errorNote.textContent = `The error is on line ${line} of the script.`;
  ui.errorNote.hidden = false;
}

function clearErrorLine() {
  editor.clearError();
  ui.errorNote.hidden = true;
}

// Says once how a run ended, with its error line or the end of its output, and what the
// error means.
function announceEnd(ending, explained = '') {
  const error = ui.stderr.textContent.trim();
  const lines = ui.stdout.textContent.split('\n').filter((line) => line !== '');
  const shown = lines.length <= 3 ? lines.join('. ') : `${lines.length} lines, the last: ${lines.at(-1)}`;
  const parts = [ending, lines.length ? `Output: ${shown}.` : 'No output.'];
  if (error) parts.push(error);
  if (explained) parts.push(explained);
  ui.announce.textContent = parts.join(' ');
}

function start(record) {
  stepMode.leave();
  ran = editor.text;
  runs++;
  tokenSource.of(ran);
  clearErrorLine();
  explanation.hide();
  ui.announce.textContent = '';
  output.reset();
  recording = record ? {
    script: ran,
    stdout: new ByteStore(STEP_OUTPUT_LIMIT),
    record: null,
    tokens: tokenSource.of(ran),
    problems: problems.check(ran),
  } : null;
  setStatus(record ? 'Recording…' : 'Running…', 'running');
  setRunning(true);
  runner.run(editor.text, record);
}

const run = () => start(false);
const step = () => start(true);

function stop() {
  if (!runner.stop()) return;
  output.finish();
  setRunning(false);
  setStatus('Stopped', 'stopped');
  announceEnd('Stopped.');
  // A recording stopped after its record came is stepped through as far as it goes.
  enterStepMode(null);
}

// Enters Step mode with the run just recorded, if it has a record of at least one step;
// end: { status, stderr } of the run, or null when it was stopped.
function enterStepMode(end) {
  const done = recording;
  recording = null;
  return stepMode.enter(done, end);
}

function loadExample(name) {
  const example = examples.find((e) => e.name === name);
  if (!example) return;
  editor.text = example.text;
  ui.examples.value = name;
  // The address no longer names the script in the editor.
  if (location.hash) history.replaceState(null, '', location.pathname + location.search);
}

async function share() {
  const url = location.origin + location.pathname + location.search + fragmentFor(editor.text);
  history.replaceState(null, '', url);
  ui.shareLink.value = url;
  ui.shareRow.hidden = false;
  ui.shareLink.select();
  try {
    await navigator.clipboard.writeText(url);
    ui.shareLabel.textContent = 'Link copied to the clipboard';
  } catch {
    ui.shareLabel.textContent = 'Link to this script';
  }
}

// A script in the address wins over the default example; returns whether there was one.
function loadFromAddress() {
  const script = scriptFromFragment(location.hash);
  if (script === null) return false;
  editor.text = script;
  ui.examples.value = '';
  return true;
}

for (const { name } of examples) ui.examples.add(new Option(name, name));
ui.examples.addEventListener('change', () => {
  // Only a script of one's own is offered back: an example can be chosen again.
  const own = editor.text.trim() !== '' && !examples.some((e) => e.text === editor.text) ? editor.text : null;
  loadExample(ui.examples.value);
  if (own === null) return;
  replaced = { script: own, example: editor.text };
  ui.restore.hidden = false;
});
ui.restore.addEventListener('click', () => {
  const script = replaced?.script;
  hideRestore();
  if (script === undefined) return;
  editor.text = script;
  ui.examples.value = '';
  editor.input.focus();
});
// The summary of the language opens over the page; Esc or Close returns to where one was.
ui.glanceOpen.addEventListener('click', () => ui.glance.showModal());
ui.run.addEventListener('click', run);
ui.step.addEventListener('click', step);
ui.stepFirst.addEventListener('click', () => stepMode.move(0));
ui.stepBack.addEventListener('click', () => stepMode.move(stepMode.step - 1));
ui.stepForward.addEventListener('click', () => stepMode.forward());
ui.stepLast.addEventListener('click', () => stepMode.move(Infinity));
ui.stepSlider.addEventListener('input', () => stepMode.move(Number(ui.stepSlider.value) - 1));
ui.stepLeave.addEventListener('click', () => {
  stepMode.leave();
  editor.input.focus();
});
ui.stop.addEventListener('click', stop);
ui.share.addEventListener('click', share);
window.addEventListener('hashchange', loadFromAddress);
// Keys that move through the steps, when no text field or the slider (which has its own) has
// the focus.
const STEP_KEYS = {
  ArrowLeft: () => stepMode.step - 1,
  ArrowRight: null,
  Home: () => 0,
  End: () => Infinity,
};

document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && event.key === 'Enter') {
    event.preventDefault();
    event.shiftKey ? step() : run();
    return;
  }
  if (!stepMode.active || ui.glance.open || event.ctrlKey || event.metaKey || event.altKey) return;
  const target = event.target;
  // Escape in a guess takes the question back; in the editor, it is the first half of
  // leaving it with Tab.
  if (event.key === 'Escape' && target === ui.guess) {
    stepMode.takeBackGuess();
  } else if (event.key === 'Escape' && !target.matches?.('textarea')) {
    stepMode.leave();
  } else if (event.key in STEP_KEYS && !target.matches?.('textarea, input, select')) {
    event.preventDefault();
    if (STEP_KEYS[event.key]) stepMode.move(STEP_KEYS[event.key]());
    else stepMode.forward();
  }
});

// A shared link wins, then the script kept from the last visit, then the first example.
if (!loadFromAddress()) {
  const kept = keptScript();
  if (kept !== null) {
    editor.text = kept;
    ui.examples.value = examples.find((e) => e.text === kept)?.name ?? '';
  } else {
    const first = examples.find((e) => e.name === 'hello.ulv') ?? examples[0];
    if (first) loadExample(first.name);
  }
}
problems.checkSoon();
document.body.dataset.ready = 'true';

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch(() => {
    // Without a service worker the page still works, only not offline.
  });
}
