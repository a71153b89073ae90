// Says in words what a recorded step did, for Step mode: which values a statement read and
// what it made of them, whether an if's body runs, why a loop goes round again or ends, what
// a print wrote. Every value named comes from the record (the variables as they stood before
// and after the step, the step that came next, the output written by then): nothing is
// computed again here.
import { quoted } from './values.js';

const decoder = new TextDecoder();

// The script's words of a recording: its tokens (tokens.js), each with its text.
export function wordsOf(tokens) {
  return tokens.list.map((token, i) => ({ ...token, text: tokens.text(i) }));
}

// "a", "a and b", "a, b and c".
function list(items) {
  return items.length <= 1 ? items.join('') : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`;
}

// The variable named name as it stood at the end of step (-1: before the run), or null: the
// first variable of a name is the one a script reads.
function variableAt(shown, step, name) {
  return step < 0 ? null : shown.variablesAt(step).find((v) => v.name === name) ?? null;
}

// The value of the variable named name as it stood at the end of step, as print shows it.
function valueAt(shown, step, name) {
  const variable = variableAt(shown, step, name);
  if (!variable) return null;
  return variable.string ? quoted(variable.value) : variable.value;
}

// A number variable's whole value, or null for a string or none.
const numberOf = (v) => (v && !v.string ? Number(v.exact ?? v.value) : null);

// Whether two variables hold numbers that print alike (print's "%g" rounds to six digits) but
// differ; NaNs, all printed "nan", count as alike.
function printAlikeButDiffer(v, w) {
  const [x, y] = [numberOf(v), numberOf(w)];
  return x !== null && y !== null && v.value === w.value && !Object.is(x, y) && !(Number.isNaN(x) && Number.isNaN(y));
}

// The distinct names the words from first to last read.
function namesIn(words, first, last) {
  const names = [];
  for (let i = first; i <= last; i++) {
    if (words[i].type === 'identifier' && !names.includes(words[i].text)) names.push(words[i].text);
  }
  return names;
}

// The index of the bracket that closes the one at open, as the lexer paired them, or past
// the last word when nothing closes it.
function closing(words, open) {
  const partner = words[open]?.partner ?? -1;
  return partner >= 0 ? partner : words.length;
}

// Whether the step after `step` runs a statement inside the braces that open at `open`; null
// when the record cannot tell. The last step of a run that ended without an error and whole
// (not capped, not stopped) entered no body: the script ended there, so its condition failed.
function entersBody(shown, step, words, open) {
  if (step + 1 >= shown.length) {
    const ended = !shown.record.capped && shown.end && shown.end.status === 0;
    return ended ? false : null;
  }
  const next = shown.at(step + 1).first;
  return next > open && next < closing(words, open);
}

// "total is 3", "total was 1 and k is 2": the names' values before the step. Numbers that
// print alike but differ ("37" for 37 and for 37.0000001) are given exactly, or the words
// would say that 37 is not 37: "a is 37.0000001 and b is 37 (both print as 37)".
function readValues(shown, step, names, changed = null) {
  const variables = step > 0 ? shown.variablesAt(step - 1) : [];
  const read = names.map((name) => variables.find((v) => v.name === name) ?? null);
  const exactly = read.filter((v) => read.some((w) => w !== v && printAlikeButDiffer(v, w)));
  const words = list(names.map((name, i) => {
    const v = read[i];
    const value = v === null ? null : exactly.includes(v) ? v.exact ?? v.value : v.string ? quoted(v.value) : v.value;
    return `${name} ${name === changed ? 'was' : 'is'} ${value ?? 'not declared yet'}`;
  }));
  if (exactly.length === 0) return words;
  const printed = [...new Set(exactly.map((v) => v.value))];
  const all = exactly.length === 2 ? 'both print' : 'all print';
  return `${words} (${printed.length === 1 ? `${all} as ${printed[0]}` : 'print rounds them alike'})`;
}

const statementText = (script, words, first, last) => script.slice(words[first].start, words[last].end);

// A sentence on what step did, or '' when the page cannot find its words.
export function describeStep(shown, step, script, words) {
  if (!words) return '';
  const { first, last } = shown.at(step);
  // The statement as written, without its ";".
  const what = statementText(script, words, first, words[last].text === ';' ? last - 1 : last);
  const error = shown.errorAt(step);
  if (error) return `${what}: this step stopped the run with an error.`;
  const word = words[first].text;
  const before = first >= 2 ? words[first - 2].text : '';

  // A loop reading its condition again.
  if (before === 'while' && words[first - 1].text === '(') {
    const names = namesIn(words, first, last);
    const runs = entersBody(shown, step, words, last + 2);
    const values = names.length ? `${readValues(shown, step, names)}, so ` : '';
    const again = step > 0 && shown.at(step - 1).first !== first - 2 ? ' again' : '';
    if (runs === null) return `while (${what}): ${values}the loop's condition is read.`;
    return runs ? `while (${what}): ${values}the condition holds and the body runs${again}.`
      : `while (${what}): ${values}the condition does not hold and the loop ends.`;
  }

  if (word === 'var') {
    const name = words[first + 1].text;
    const declared = shown.record.names;
    const changes = shown.changesOf(step);
    const entry = changes.find((c) => declared[c.variable] === name);
    const value = valueAt(shown, step, name);
    if (entry && declared.indexOf(name) < entry.variable) {
      return `${what}: declares a second ${name}, which is never read: the first one stays in use.`;
    }
    return `${what}: declares ${name}, which is now ${value}.`;
  }

  if (word === 'print') {
    const written = decoder.decode(shown.outputAt(step).subarray(step > 0 ? shown.outputAt(step - 1).length : 0));
    return written === '' ? 'print: wrote nothing.' : `print: wrote ${quoted(written.replace(/\n$/, ''))}.`;
  }

  if (word === 'if') {
    const close = Math.min(closing(words, first + 1), words.length - 1);
    const condition = statementText(script, words, first + 2, close - 1);
    const names = namesIn(words, first + 2, close - 1);
    const values = names.length ? `${readValues(shown, step, names)}, so ` : '';
    const runs = entersBody(shown, step, words, close + 1);
    if (closing(words, close + 1) === close + 2) return `if (${condition}): the body is empty.`;
    if (runs === null) return `if (${condition}): ${values}the condition is read.`;
    return runs ? `if (${condition}): ${values}the condition holds and the body runs.`
      : `if (${condition}): ${values}the condition does not hold and the body is skipped.`;
  }

  if (word === 'while') {
    return `${what}: the loop starts; its condition is read next.`;
  }

  if (words[first].type === 'identifier' && words[first + 1]?.text === '=') {
    const name = word;
    const names = namesIn(words, first + 2, last);
    const after = valueAt(shown, step, name);
    const was = valueAt(shown, step - 1, name);
    // A value print rounds to what it showed before has changed all the same.
    const [now, before] = [variableAt(shown, step, name), variableAt(shown, step - 1, name)];
    const result = now && before && printAlikeButDiffer(now, before)
      ? `${name} is now ${now.exact ?? now.value} (it was ${before.exact ?? before.value}; print shows both as ${after})`
      : after === was ? `${name} stays ${after}` : `${name} is now ${after}`;
    if (names.length === 0) return `${what}: ${result}.`;
    return `${what}: ${readValues(shown, step, names, name)}, so ${result}.`;
  }
  return '';
}
