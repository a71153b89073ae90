// Exercises in the playground: the Exercises menu, the task beside the editor, Check, hints
// one at a time, the solution once every case passes, the learner's script and progress kept
// in the browser, and exercises of a teacher's own from a file or a link. exercise.js reads
// the exercise files and judges the cases; the cases run in the page's worker, with limits.
//
// Addresses: #exercise=NAME opens an exercise of the course (course.js, built from
// exercises/*.md); #exercise-url=URL one fetched from URL; #exercise-text=TEXT one carried in
// the address (TEXT its Markdown in share.js's encoding). Each may end in &code=SCRIPT, the
// learner's script in the same encoding, which a share link of an exercise carries.
import { course } from './course.js';
import { caseName, judge, MAX_OUTPUT, parseExercise, showBlanks, withGivens } from './exercise.js';
import { inline, markdownToHtml } from './markdown.js';
import { Runner } from './runner.js';
import { decodeScript, encodeScript } from './share.js';
import { recall, remember } from './storage.js';
import { counted } from './values.js';

// Each case stops past this many steps, or past ulvane-check's bytes of standard output: the
// course's scripts need far less, so a case that gets there is in a loop that never ends (or
// prints in one). ulvane-check counts loop passes, a million, which the worker cannot: five
// million steps are a million passes of a loop of four statements.
const LIMITS = { steps: 1_000_000, output: MAX_OUTPUT };
const PASSED = 'exercises passed';
// Lines of a case's output shown at most: a run stopped by a limit printed far more.
const SHOWN_LINES = 200;

// Runs scripts one at a time in the playground's worker, each in a fresh one and with the
// limits of a case; resolves to { stdout, stderr, status, stopped }.
class CaseRunner {
  constructor() {
    this.runner = new Runner('worker.js', {
      output: (fd, bytes) => {
        this.run.text[fd] += this.run.decoders[fd].decode(bytes, { stream: true });
      },
      exit: (status) => this.end({ status }),
      limit: (stopped) => this.end({ status: null, stopped }),
      failed: (message) => this.end({ status: null, failed: message }),
    });
  }

  start(script) {
    return new Promise((resolve) => {
      this.run = { resolve, text: { 1: '', 2: '' }, decoders: { 1: new TextDecoder(), 2: new TextDecoder() } };
      this.runner.run(script, false, LIMITS);
    });
  }

  end(how) {
    const { resolve, text, decoders } = this.run;
    const stdout = text[1] + decoders[1].decode();
    const stderr = how.failed ?? text[2] + decoders[2].decode();
    resolve({ stdout, stderr, stopped: null, ...how });
  }
}

// The hash parameters of an exercise address, or null when hash is no such address.
function exerciseAddress(hash) {
  const params = new URLSearchParams(hash.slice(1));
  const code = params.has('code') ? decodeScript(params.get('code')) : null;
  if (params.has('exercise')) return { name: params.get('exercise'), code };
  if (params.has('exercise-url')) return { url: params.get('exercise-url'), code };
  const text = params.has('exercise-text') ? decodeScript(params.get('exercise-text')) : null;
  return text === null ? null : { text, code };
}

// text as a sentence: with a full stop unless it ends with one, or with ? or !.
const sentence = (text) => (/[.?!]$/.test(text) ? text : `${text}.`);

const passedList = () => {
  try {
    return new Set(JSON.parse(recall(PASSED) ?? '[]'));
  } catch {
    return new Set();
  }
};

export class Practice {
  // ui: the elements of index.html's exercise pane and menu; editor, problems: the page's;
  // leave(): called when the learner leaves an exercise, to put the page's own script back.
  constructor(ui, editor, problems, leave) {
    Object.assign(this, { ui, editor, problems, leave });
    this.current = null;
    this.cases = null;
    this.checks = 0;
    this.listCourse();
    ui.menu.addEventListener('change', () => {
      const name = ui.menu.value;
      ui.menu.value = '';
      this.openAt(`#exercise=${encodeURIComponent(name)}`, true);
    });
    ui.file.addEventListener('change', async () => {
      const file = ui.file.files[0];
      ui.file.value = '';
      if (file) this.openAt(`#exercise-text=${encodeScript(await file.text())}`, true);
    });
    ui.check.addEventListener('click', () => this.check());
    ui.hint.addEventListener('click', () => this.nextHint());
    ui.restart.addEventListener('click', () => {
      if (this.current) this.editor.text = this.current.exercise.start;
    });
    ui.showSolution.addEventListener('click', () => {
      ui.solution.textContent = this.current.exercise.solution;
      ui.solutionBox.hidden = false;
      ui.showSolution.hidden = true;
      // The button is gone: the focus goes to what it showed.
      ui.solutionBox.querySelector('h3').focus();
    });
    ui.close.addEventListener('click', () => this.close());
  }

  // The menu: every exercise of the course by its title, marked once it has passed.
  listCourse() {
    const passed = passedList();
    const options = course.map(({ name, text }) => {
      const title = parseExercise(text).title || name;
      return new Option(passed.has(name) ? `${title} (passed)` : title, name);
    });
    this.ui.menu.replaceChildren(new Option('Exercises', ''), ...options);
    this.ui.menu.options[0].disabled = true;
    this.ui.menu.value = '';
  }

  get open() {
    return this.current !== null;
  }

  // Keeps the learner's script of the open exercise; false when none is open.
  keep(script) {
    if (!this.current) return false;
    remember(this.current.key, script);
    return true;
  }

  // The address of the open exercise with script in it, for a share link, or null.
  fragment(script) {
    return this.current && `${this.current.address}&code=${encodeScript(script)}`;
  }

  // Opens the exercise an address names; false when hash names none. focus: move the focus
  // to the task (when the learner chose the exercise).
  openAt(hash, focus = false) {
    const address = exerciseAddress(hash);
    if (!address) return false;
    if (address.name !== undefined) {
      const entry = course.find((e) => e.name === address.name);
      const text = entry?.text ?? `# ${address.name}\n\nThe course has no exercise of that name.`;
      this.show(`#exercise=${encodeURIComponent(address.name)}`, `exercise ${address.name}`, text, address, focus);
    } else if (address.url !== undefined) {
      const base = `#exercise-url=${encodeURIComponent(address.url)}`;
      this.fetchThen(address.url, (text) => this.show(base, `exercise url ${address.url}`, text, address, focus));
    } else {
      const title = parseExercise(address.text).title;
      this.show(`#exercise-text=${encodeScript(address.text)}`, `exercise own ${title}`, address.text, address, focus);
    }
    return true;
  }

  async fetchThen(url, then) {
    const asked = ++this.checks;
    let text;
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      text = await response.text();
    } catch (error) {
      text = `# An exercise that could not be loaded\n\n${url} could not be fetched (${error.message}).`;
    }
    if (asked === this.checks) then(text);
  }

  // Shows an exercise: its task beside the editor, and in the editor the script of the link,
  // or the learner's own kept from before, or its start.
  show(address, key, text, { code }, focus) {
    const exercise = parseExercise(text);
    const ui = this.ui;
    this.checks++;
    this.current = { address, key, exercise, hints: 0, expected: null };
    ui.title.textContent = exercise.title || 'An exercise without a title';
    ui.task.innerHTML = markdownToHtml(exercise.task);
    ui.faults.hidden = exercise.errors.length === 0;
    ui.faults.textContent = exercise.errors.length ? `This exercise cannot be checked: ${exercise.errors.join('; ')}.` : '';
    ui.check.disabled = exercise.errors.length > 0;
    ui.hints.replaceChildren();
    this.showHintButton();
    this.clearResults();
    ui.pane.hidden = false;
    document.body.classList.add('exercise-open');
    // The checker counts the given names as declared, and warns of one set before it is read.
    this.problems.given = exercise.given;
    this.editor.text = code ?? recall(key) ?? exercise.start;
    // The address names the exercise; a reload then brings back the script kept, not the link's.
    history.replaceState(null, '', location.pathname + location.search + address);
    if (focus) ui.title.focus();
  }

  // Leaves the exercise: the page's own script comes back.
  close() {
    if (!this.current) return;
    this.current = null;
    this.checks++;
    this.problems.given = null;
    this.ui.pane.hidden = true;
    document.body.classList.remove('exercise-open');
    if (location.hash) history.replaceState(null, '', location.pathname + location.search);
    this.leave();
  }

  showHintButton() {
    const { hints, exercise } = this.current;
    const ui = this.ui;
    ui.hint.hidden = hints >= exercise.hints.length;
    ui.hint.textContent = hints === 0 ? 'Show a hint' : 'Show another hint';
    ui.hintCount.textContent = exercise.hints.length ? `${hints} of ${counted(exercise.hints.length, 'hint')} shown` : '';
  }

  nextHint() {
    const current = this.current;
    const item = document.createElement('li');
    item.innerHTML = inline(current.exercise.hints[current.hints++]);
    this.ui.hints.append(item);
    this.showHintButton();
    // The button goes with the last hint: the focus goes to the hint.
    if (this.ui.hint.hidden) {
      item.tabIndex = -1;
      item.focus();
    }
  }

  clearResults() {
    this.ui.verdict.textContent = '';
    this.ui.results.replaceChildren();
    this.ui.showSolution.hidden = true;
    this.ui.solutionBox.hidden = true;
  }

  // The expected output of every case: the expected blocks, or the solution's output on each
  // case. Resolves to { outputs } or { error }, in ulvane-check's words, when the solution
  // does not run cleanly or every case expects the same output.
  async expectedOutputs(exercise) {
    const outputs = [...exercise.expected];
    for (const [i, givens] of exercise.solution === null ? [] : exercise.givens.entries()) {
      const run = await this.runner.start(withGivens(exercise.solution, givens));
      const which = `the solution, on case ${i + 1} (${caseName(givens)}),`;
      if (run.stopped === 'steps') return { error: `${which} does not stop` };
      if (run.stopped === 'output') return { error: `${which} prints too much` };
      if (run.status !== 0 || run.stderr !== '') return { error: `${which} does not run cleanly: ${run.stderr.replace(/\n$/, '')}` };
      outputs.push(run.stdout.replace(/\r\n/g, '\n'));
    }
    if (new Set(outputs).size < 2) return { error: 'every case expects the same output, so printing it passes them all' };
    return { outputs };
  }

  // Runs every case on the script in the editor and shows how each went.
  async check() {
    const current = this.current;
    const checking = ++this.checks;
    const script = this.editor.text;
    const { exercise } = current;
    const ui = this.ui;
    this.runner ??= new CaseRunner();
    this.clearResults();
    ui.check.disabled = true;
    ui.verdict.textContent = 'Checking…';
    current.expected ??= await this.expectedOutputs(exercise);
    const results = [];
    if (current.expected.outputs) {
      for (const [i, givens] of exercise.givens.entries()) {
        if (checking !== this.checks) return;
        const expected = current.expected.outputs[i];
        const run = await this.runner.start(withGivens(script, givens));
        results.push({ number: i + 1, name: caseName(givens), expected, run, ...judge(expected, run) });
      }
    }
    if (checking !== this.checks) return;
    ui.check.disabled = false;
    if (current.expected.error) {
      ui.verdict.textContent = `This exercise cannot be checked: ${current.expected.error}.`;
      return;
    }
    this.showResults(results);
  }

  showResults(results) {
    const ui = this.ui;
    const passed = results.filter((r) => r.passed).length;
    const failed = results.filter((r) => !r.passed);
    ui.results.replaceChildren(...results.map((result) => this.resultItem(result)));
    if (failed.length === 0) {
      ui.verdict.textContent = `Passed ${passed} of ${counted(results.length, 'case')}: every case passes. Well done!`;
      ui.showSolution.hidden = this.current.exercise.solution === null;
      this.markPassed();
    } else {
      const said = failed.map((r) => `case ${r.number} (${r.name}) ${r.why}`).join('; ');
      // What failed is read out with the verdict, and shown in the list of cases.
      ui.verdict.textContent = `Passed ${passed} of ${counted(results.length, 'case')}.`;
      const read = ui.verdict.appendChild(document.createElement('span'));
      read.className = 'visually-hidden';
      read.textContent = ` Failed: ${sentence(said)}`;
    }
  }

  // One case's result: passed, or how it failed with the output expected and the output got
  // (with blanks visible when only they differ) and the error the run ended with.
  resultItem({ number, name, passed, why, blanksOnly, line, expected, run }) {
    const item = document.createElement('li');
    item.className = passed ? 'case-passed' : 'case-failed';
    const head = item.appendChild(document.createElement('p'));
    head.textContent = sentence(`Case ${number} (${name}) ${passed ? 'passed' : why}`);
    if (passed) return item;
    if (line) head.append(` The first difference is on line ${line} of the output.`);
    if (blanksOnly) head.append(' Blanks are shown as · (space), → (tab) and ↵ (end of line).');
    const shown = blanksOnly ? showBlanks : (text) => text;
    const outputs = item.appendChild(document.createElement('div'));
    outputs.className = 'case-outputs';
    for (const [label, text] of [['Expected', expected], ['Got', run.stdout]]) {
      const figure = outputs.appendChild(document.createElement('figure'));
      figure.appendChild(document.createElement('figcaption')).textContent = label;
      const pre = figure.appendChild(document.createElement('pre'));
      const lines = text.split('\n');
      pre.textContent = shown(lines.length > SHOWN_LINES ? `${lines.slice(0, SHOWN_LINES).join('\n')}\n` : text);
      if (lines.length > SHOWN_LINES) figure.append(`and ${counted(lines.length - SHOWN_LINES, 'more line')}`);
      if (text === '') pre.dataset.empty = 'nothing';
      pre.tabIndex = 0;
    }
    return item;
  }

  markPassed() {
    const passed = passedList();
    const name = exerciseAddress(this.current.address).name;
    if (name === undefined || passed.has(name)) return;
    passed.add(name);
    remember(PASSED, JSON.stringify([...passed]));
    this.listCourse();
  }
}
