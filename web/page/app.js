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
import { fillNote, loopAround, markedPlace } from './afterrun.js';
import { offsetOf } from './explain.js';
import { counted, exponentNote, grouped } from './values.js';
import { recall, remember } from './storage.js';
import { Practice } from './practice.js';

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
  stepLine: $('step-line'),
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
  runNote: $('run-note'),
  numberNote: $('number-note'),
  announce: $('announce'),
  trimmed: $('trimmed'),
  cut: $('cut-note'),
};

// The script in the editor is kept in the browser's storage after every change, so that a
// reload does not lose a learner's work; an exercise's script is kept apart (practice.js).
const keepScript = (text) => remember('script', text);
const keptScript = () => recall('script');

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
  fillNote(ui.runNote, []);
  ui.numberNote.hidden = true;
  explanation.hide();
  if (!practice.keep(editor.text)) keepScript(editor.text);
  if (editor.text !== replaced?.example) hideRestore();
  problems.checkSoon();
});

const problems = new Problems(editor, { box: $('problems'), title: $('problems-title'), list: $('problems-list') });
const practice = new Practice({
  menu: $('exercise-menu'),
  file: $('exercise-file'),
  pane: $('exercise'),
  title: $('exercise-title'),
  close: $('exercise-close'),
  faults: $('exercise-faults'),
  task: $('exercise-task'),
  check: $('exercise-check'),
  hint: $('exercise-hint'),
  restart: $('exercise-restart'),
  hintCount: $('exercise-hint-count'),
  hints: $('exercise-hints'),
  verdict: $('exercise-verdict'),
  results: $('exercise-results'),
  showSolution: $('exercise-show-solution'),
  solutionBox: $('exercise-solution-box'),
  solution: $('exercise-solution'),
}, editor, problems, () => {
  editor.text = keptScript() ?? '';
});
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
}, editor, problems, tokenSource, (problem) => {
  // The checker found the very error the run stopped with: its place is the mistake's.
  const named = ERROR_LINE.exec(ui.stderr.textContent);
  if (!named || editor.text !== ran) return;
  errorProblem = problem;
  showTokensThen(runs, (tokens) => showErrorLine(tokens, Number(named[1])));
});

// A script of the learner's own that an example replaced, and that example's text, until the
// script is restored or the example is edited: one click brings the script back.
let replaced = null;

function hideRestore() {
  replaced = null;
  ui.restore.hidden = true;
}

const output = new Output({ box: ui.output, stdout: ui.stdout, stderr: ui.stderr, trimmed: ui.trimmed, cut: ui.cut });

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
  position(at) {
    position = at;
  },
  steps(count) {
    setStatus(`Still running: step ${grouped(count)}… (Stop ends it)`, 'running');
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
      setStatus(`Recorded ${counted(record.steps, 'step')}; running on unrecorded…` +
        (loop ? ` The loop on line ${loop.line} never ends: Stop ends it.` : ''), 'running');
    });
  },
  exit(status, code) {
    output.finish();
    setRunning(false);
    setStatus(`exit status ${status}`, status === 0 ? 'ok' : 'error');
    const explained = explanation.show(ui.stderr.textContent, ran, code);
    // A print that failed leaves its line without a newline. With the header directive no
    // print writes one, so there the output's end tells nothing: the script's tokens say
    // whether it has one.
    const thisRun = runs;
    const endsMidLine = status !== 0 && output.endsMidLine();
    showTokensThen(thisRun, (tokens) => {
      const cut = endsMidLine && !tokens.directive;
      output.markCut(cut);
      announceEnd(`Finished, exit status ${status}.`, explained, cut);
    });
    if (enterStepMode({ status, stderr: ui.stderr.textContent })) return;
    showNumberNote();
    const named = ERROR_LINE.exec(ui.stderr.textContent);
    if (named) showTokensThen(thisRun, (tokens) => showErrorLine(tokens, Number(named[1])));
    if (status === 0) showAfterCleanRun(ran);
  },
  failed(message) {
    recording = null;
    output.finish();
    setRunning(false);
    setStatus(message, 'error');
  },
});

// The script of the last run, whose lines an error message names; where that run last said
// it was ({ token, line, tokens }, see worker.js), or null; and the checker's finding of the
// error it stopped with, once the checker has said, or null.
let ran = '';
let position = null;
let errorProblem = null;

// Calls then with the tokens of the script of run `run`, when they come and if no other run
// has started since.
function showTokensThen(run, then) {
  tokenSource.of(ran).then((tokens) => {
    if (run === runs) then(tokens);
  });
}

// Marks the line of the run's error and names it in words beside the output. message: the
// line the message names (the line of the last token the interpreter took, as the lexer
// counts lines: without the header directive's line and the newlines inside strings, which
// tokens.editorLine() puts back); errorProblem: the checker's finding of that error, whose
// line and column are the mistake's (for a missing token, right after what it should follow).
// A line past the end of the script is never marked: its last is.
function showErrorLine(tokens, message) {
  const problem = errorProblem;
  const named = tokens.editorLine(message);
  const lines = ran.split('\n').length;
  const place = problem ? markedPlace(ran, problem.line, problem.column) : { line: Math.min(named, lines), column: 0 };
  if (!editor.markError(place.line, place.column)) return;
  const where = place.column ? `line ${place.line}, column ${place.column}` : `line ${place.line}`;
  let note = `The error is on ${where} of the script.`;
  const reason = tokens.directive ? 'it does not count the header line' : 'it does not count the newlines inside a string';
  const shifted = named !== message ? ` (line ${named} here: ${reason})` : '';
  if (named > lines) {
    note += ` The message names line ${message}${shifted}, past the end of the script, because the interpreter had read to its end.`;
  } else if (named !== place.line) {
    note += ` The message names line ${message}${shifted}, ${whyNamed(tokens, place)}.`;
  } else if (shifted) {
    note += ` The message names line ${message}: ${reason}.`;
  }
  ui.errorNote.textContent = note;
  ui.errorNote.hidden = false;
}

// Why an error message names another line than the mistake's place: an error names the line
// of the last token the interpreter took (a block it passed over is not taken), or, before it
// has taken any, the line the script ends on.
function whyNamed(tokens, place) {
  const first = tokens.list[0];
  const untaken = !first || offsetOf(ran, place.line, place.column) <= first.start;
  return untaken ? 'where the script ends: the interpreter had not taken a token yet'
    : 'the line of the last token the interpreter took';
}

function clearErrorLine() {
  editor.clearError();
  ui.errorNote.hidden = true;
  fillNote(ui.runNote, []);
}

// A link that puts the caret at line and column of the script, as the Problems list does.
function goTo(line, column) {
  return () => {
    if (editor.text !== ran) return;
    const offset = offsetOf(editor.text, line, column);
    editor.input.focus();
    editor.input.setSelectionRange(offset, offset);
  };
}

// The parts of a sentence that lists problems of script, each with a link to its place, then a ".".
function problemLinks(script, problems) {
  const parts = [];
  problems.forEach((problem, i) => {
    if (i > 0) parts.push('; ');
    const { line, column } = markedPlace(script, problem.line, problem.column);
    parts.push({ label: `line ${line}`, title: `line ${line}, column ${column} [${problem.code}]`, go: goTo(line, column) },
      `: ${problem.message}`);
  });
  parts.push('.');
  return parts;
}

// After a run of script that ended without an error: the checker's errors, which lie in code
// the run did not reach (each stops a run that reaches it: in an if whose condition did not
// hold, say), and its warnings, in one line with a link to each.
function showAfterCleanRun(script) {
  const shown = runs;
  problems.check(script).then((found) => {
    if (shown !== runs || editor.text !== script) return;
    const errors = found.filter((p) => p.severity === 'error');
    const warnings = found.filter((p) => p.severity === 'warning');
    const parts = ['The run ended without an error, but '];
    if (errors.length > 0) {
      const each = errors.length === 1 ? 'which stops' : 'each of which stops';
      parts.push(`code that did not run this time has ${counted(errors.length, 'error')}, ${each} a run that reaches it: `,
        ...problemLinks(script, errors));
      if (warnings.length > 0) parts.push(` The checker also has ${counted(warnings.length, 'warning')}: `, ...problemLinks(script, warnings));
    } else if (warnings.length > 0) {
      parts.push(`the checker has ${counted(warnings.length, 'warning')}: `, ...problemLinks(script, warnings));
    } else {
      return;
    }
    fillNote(ui.runNote, parts);
  });
}

// After Stop ended a run of script: the loop it was in, and why it never ends when the checker
// says so (its warning loop-never-ends at that loop's "while").
function showStoppedLoop(script, at) {
  if (!at) return;
  const shown = runs;
  tokenSource.of(script).then((tokens) => {
    // The tokens are the lexer's; a run of another script would count others.
    if (shown === runs && tokens.length === at.tokens - 1) showLoopOf(script, tokens, at.token, shown);
  });
}

function showLoopOf(script, tokens, token, shown) {
  const loop = loopAround(tokens, token);
  if (!loop) return;
  const parts = ['Stopped in ', { label: `the loop on line ${loop.line}`, go: goTo(loop.line, loop.column) },
    `, while (${loop.condition}).`];
  fillNote(ui.runNote, parts);
  problems.check(script).then((found) => {
    if (shown !== runs || editor.text !== script) return;
    const endless = found.find((p) => p.code === 'loop-never-ends' && p.line === loop.line && p.column === loop.column);
    if (endless) fillNote(ui.runNote, [...parts, ` It never ends: ${endless.message}.`]);
  });
}

// After a run: the first number of its output in exponent form, read out beside the output.
function showNumberNote() {
  const note = exponentNote(ui.stdout.textContent);
  ui.numberNote.textContent = note && `In the output, ${note}.`;
  ui.numberNote.hidden = !note;
}

// Says once how a run ended, with its error line or the end of its output (cut: its last line
// cut short by the error), and what the error means.
function announceEnd(ending, explained = '', cut = false) {
  const error = ui.stderr.textContent.trim();
  const lines = ui.stdout.textContent.split('\n').filter((line) => line !== '');
  const shown = lines.length <= 3 ? lines.join('. ') : `${counted(lines.length, 'line')}, the last: ${lines.at(-1)}`;
  const parts = [ending, lines.length ? `Output: ${shown}.` : 'No output.'];
  if (!ui.numberNote.hidden) parts.push(ui.numberNote.textContent);
  if (cut) parts.push('The last line of output stops where the error came.');
  if (error) parts.push(error);
  if (explained) parts.push(explained);
  ui.announce.textContent = parts.join(' ');
}

// Runs started, so that an answer of the checker about an earlier one is dropped.
let runs = 0;

function start(record) {
  stepMode.leave();
  ran = editor.text;
  position = null;
  errorProblem = null;
  runs++;
  tokenSource.of(ran);
  clearErrorLine();
  ui.numberNote.hidden = true;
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
  // A recording stopped after its record came is stepped through as far as it goes; Step
  // mode names a loop that never ends from the record.
  const recorded = recording !== null;
  if (!recorded) showNumberNote();
  announceEnd('Stopped.');
  if (enterStepMode(null) || recorded) return;
  showStoppedLoop(ran, position);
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
  const fragment = practice.fragment(editor.text) ?? fragmentFor(editor.text);
  const url = location.origin + location.pathname + location.search + fragment;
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

// A script or an exercise in the address wins over the default example; returns whether
// there was one.
function loadFromAddress() {
  if (practice.openAt(location.hash)) return true;
  const script = scriptFromFragment(location.hash);
  if (script === null) return false;
  practice.close();
  editor.text = script;
  ui.examples.value = '';
  return true;
}

for (const { name } of examples) ui.examples.add(new Option(name, name));
ui.examples.addEventListener('change', () => {
  practice.close();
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
