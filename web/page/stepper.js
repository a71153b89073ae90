// Step mode's view of a recorded run: what a step runs, the variables as they stand after it
// and the output written by its end. A step is a statement started or a loop condition read
// again; the record says for each what it changed, and a variable's value at any step is
// found by a search through its own changes, so moving anywhere in the run costs the same.

import { offsetOf } from './explain.js';

export class Recording {
  // record: the worker's record; stdout: every byte of standard output kept while recording;
  // end: { status, stderr } of the run, or null when it was stopped.
  constructor(record, stdout, end) {
    this.record = record;
    this.stdout = stdout;
    this.end = end;
    this.length = record.steps;
    // Per variable, in declaration order: its name, and the steps that changed it with the
    // values they left.
    this.variables = record.names.map((name, index) => ({
      name,
      // Only the first entry of a name is ever read or assigned.
      shadowed: record.names.indexOf(name) < index,
      steps: [],
      values: [],
      strings: [],
      numbers: [],
    }));
    for (let step = 0; step < record.steps; step++) {
      for (let change = record.changes[step]; change < record.changes[step + 1]; change++) {
        const variable = this.variables[record.variable[change]];
        variable.steps.push(step);
        variable.values.push(record.values[change]);
        variable.strings.push(record.string[change] !== 0);
        variable.numbers.push(record.numbers[change]);
      }
    }
  }

  // The tokens [first, last] and the line of what step runs.
  at(step) {
    return { first: this.record.first[step], last: this.record.last[step], line: this.record.line[step] };
  }

  // The variables declared by the end of step, each with { name, value, string, exact,
  // changed, shadowed }: value as print shows it, and exact the number's whole value when
  // print's six digits do not show all of it, else null.
  variablesAt(step) {
    const shown = [];
    for (const variable of this.variables) {
      const index = lastAtOrBefore(variable.steps, step);
      if (index < 0) continue;
      shown.push({
        name: variable.name,
        value: variable.values[index],
        string: variable.strings[index],
        exact: variable.strings[index] ? null : exactWhereHidden(variable.values[index], variable.numbers[index]),
        changed: variable.steps[index] === step,
        shadowed: variable.shadowed,
      });
    }
    return shown;
  }

  // The changes step made, each { variable, value }: the variable's index and the value as
  // print shows it.
  changesOf(step) {
    const changes = [];
    for (let change = this.record.changes[step]; change < this.record.changes[step + 1]; change++) {
      changes.push({ variable: this.record.variable[change], value: this.record.values[change] });
    }
    return changes;
  }

  // How many times each line has run by the end of step, as a Map from line to count: a
  // line runs each time a step starts on it after a step on another line. lineOf gives the
  // editor's line a step starts on.
  lineRunsAt(step, lineOf) {
    if (!this.runStarts) {
      // Per line, the steps that start a run of it, in order.
      this.runStarts = new Map();
      for (let s = 0; s < this.length; s++) {
        const line = lineOf(s);
        if (s > 0 && lineOf(s - 1) === line) continue;
        if (!this.runStarts.has(line)) this.runStarts.set(line, []);
        this.runStarts.get(line).push(s);
      }
    }
    const runs = new Map();
    for (const [line, starts] of this.runStarts) {
      const count = lastAtOrBefore(starts, step) + 1;
      if (count > 0) runs.set(line, count);
    }
    return runs;
  }

  // The bytes of standard output written by the end of step.
  outputAt(step) {
    return this.stdout.subarray(0, Math.min(this.stdout.length, this.record.output[step]));
  }

  // The error text shown at step: only the last step of a run that ended in an error, and
  // only when every step was recorded, raised it.
  errorAt(step) {
    const last = step === this.length - 1 && !this.record.capped && this.end;
    return last && this.end.status !== 0 ? this.end.stderr : '';
  }
}

// When a recording that reached its cap ends in a loop reading its condition pass after pass,
// and the checker found that loop never ends (problems: the checker's findings, each with its
// line and column), that loop: { line, condition, names }, the line of its "while" in the
// editor, its condition's text and the names it reads; else null. tokens: the script's Tokens,
// or null when the page does not have them.
export function endlessLoop(record, tokens, problems) {
  if (!record.capped || !tokens || tokens.length !== record.tokens - 1) return null;
  // A loop's condition step starts just after "while (": no statement starts after a "(".
  const isCondition = (step) => {
    const first = record.first[step];
    return first >= 2 && tokens.text(first - 1) === '(' && tokens.text(first - 2) === 'while';
  };
  let last = record.steps - 1;
  while (last >= 0 && !isCondition(last)) last--;
  if (last < 0) return null;
  const start = record.first[last];
  const end = record.last[last];
  const keyword = tokens.list[start - 2];
  const found = problems.some((problem) => problem.code === 'loop-never-ends' &&
    offsetOf(tokens.script, problem.line, problem.column) === keyword.start);
  if (!found) return null;
  const names = new Set();
  for (let i = start; i <= end; i++) if (tokens.list[i].type === 'identifier') names.add(tokens.text(i));
  const condition = tokens.script.slice(tokens.list[start].start, tokens.list[end].end);
  return { line: keyword.row, condition, names: [...names] };
}

// A sentence for a learner on why such a loop never ends.
export function endlessLoopNote({ line, condition, names }) {
  const loop = `The loop on line ${line}, while (${condition}),`;
  if (names.length === 0) return `${loop} has no variable in its condition, so it never changes: the loop never ends.`;
  const list = names.length === 1 ? names[0] : `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
  return `${loop} runs pass after pass without changing ${list}, so its condition stays true: the loop never ends. Change ${names.length === 1 ? 'it' : 'them'} inside the loop.`;
}

// A number's shortest text that reads back as exactly it, when `shown` (print's text) does not
// read back as it; null when print shows it whole (and for infinities and NaN, which print
// names as they are).
export function exactWhereHidden(shown, number) {
  if (!Number.isFinite(number) || Number(shown) === number) return null;
  return Object.is(number, -0) ? '-0' : String(number);
}

// The index of the last number in the ascending `numbers` that is at most `value`, or -1.
function lastAtOrBefore(numbers, value) {
  let low = 0;
  let high = numbers.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (numbers[middle] <= value) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}

// Collects standard output's bytes while a run is recorded, up to `limit` bytes.
export class ByteStore {
  constructor(limit) {
    this.limit = limit;
    this.chunks = [];
    this.length = 0;
  }

  add(bytes) {
    const room = this.limit - this.length;
    if (room <= 0) return;
    const kept = bytes.length > room ? bytes.slice(0, room) : bytes;
    this.chunks.push(kept);
    this.length += kept.length;
  }

  // All the bytes kept, in one array.
  join() {
    const all = new Uint8Array(this.length);
    let at = 0;
    for (const chunk of this.chunks) {
      all.set(chunk, at);
      at += chunk.length;
    }
    return all;
  }
}
