// Step mode's view of a recorded run: what a step runs, the variables as they stand after it
// and the output written by its end. A step is a statement started or a loop condition read
// again; the record says for each what it changed, and a variable's value at any step is
// found by a search through its own changes, so moving anywhere in the run costs the same.

import { scriptLine } from './highlight.js';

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
  // line runs each time a step starts on it after a step on another line. lineOf turns a
  // line of the record into the editor's line.
  lineRunsAt(step, lineOf) {
    if (!this.runStarts) {
      // Per line, the steps that start a run of it, in order.
      this.runStarts = new Map();
      for (let s = 0; s < this.length; s++) {
        const line = lineOf(this.record.line[s]);
        if (s > 0 && lineOf(this.record.line[s - 1]) === line) continue;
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

// When a recording that reached its cap ends in a loop that reads its condition pass after
// pass with none of the condition's variables changed, that loop: { line, condition, names },
// the condition's text and the names it reads; else null. Only the passes of the loop's
// latest start count (steps outside its body end them), so a loop started again and again
// by an outer one is judged by its last run alone. line is the script's line as the editor
// shows it. tokens: the script's tokens as the lexer makes them, or null when the page could
// not find them exactly.
export function unchangingLoop(record, script, tokens) {
  if (!record.capped || !tokens) return null;
  const text = (i) => script.slice(tokens[i].start, tokens[i].end);
  const first = (step) => record.first[step];
  // A loop's condition step starts just after "while (": no statement starts after a "(".
  const isCondition = (step) => first(step) >= 2 && text(first(step) - 1) === '(' && text(first(step) - 2) === 'while';
  let last = record.steps - 1;
  while (last >= 0 && !isCondition(last)) last--;
  if (last < 0) return null;
  const start = first(last);
  const end = record.last[last];
  // The body: from the "{" after the condition's ")" to the brace that closes it.
  const open = end + 2;
  let close = open;
  for (let depth = 0; close < tokens.length; close++) {
    if (text(close) === '{') depth++;
    if (text(close) === '}' && --depth === 0) break;
  }
  const names = new Set();
  for (let i = start; i <= end; i++) if (tokens[i].type === 'identifier') names.add(text(i));
  // Only the first variable of a name is ever read.
  const read = (change) => {
    const name = record.names[record.variable[change]];
    return names.has(name) && record.names.indexOf(name) === record.variable[change];
  };
  let passes = 1;
  for (let step = last - 1; step >= 0; step--) {
    if (first(step) === start) {
      passes++;
    } else if (first(step) <= open || first(step) >= close) {
      break;
    }
    for (let change = record.changes[step]; change < record.changes[step + 1]; change++) {
      if (read(change)) return null;
    }
  }
  if (passes < 2) return null;
  return { line: scriptLine(script, record.line[last]), condition: script.slice(tokens[start].start, tokens[end].end), names: [...names] };
}

// A sentence for a learner on why such a loop never ends.
export function unchangingLoopNote({ line, condition, names }) {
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
