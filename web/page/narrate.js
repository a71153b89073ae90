// Says in words what a recorded step did, for Step mode: which values a statement read and
// what it made of them, whether an if's body runs, why a loop goes round again or ends, what
// a print wrote. Every value named comes from the record (the variables as they stood before
// and after the step, the step that came next, the output written by then): nothing is
// computed again here.
import { quoted } from './values.js';
import { endOfScriptNote, errorMessage } from './explain.js';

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

// Whether word i ends an operand: a value, or a closing bracket.
const endsOperand = (words, i) => i >= 0 && (['identifier', 'number', 'string'].includes(words[i].type) || words[i].text === ')');

// The index of the first word of the operand that ends at word `end` (a value or a bracketed
// group), with the "-" and "!" in front of it, which bind tighter than "*" and "/".
function operandStart(words, end) {
  let start = words[end].text === ')' && words[end].partner >= 0 ? words[end].partner : end;
  while (start > 0 && ['-', '!'].includes(words[start - 1].text) && !endsOperand(words, start - 2)) start--;
  return start;
}

// The index of the last word of the operand that starts at word `start`, or -1.
function operandEnd(words, start, last) {
  let at = start;
  while (at <= last && ['-', '!'].includes(words[at].text)) at++;
  if (at > last) return -1;
  return words[at].text === '(' ? Math.min(closing(words, at), last) : at;
}

// The divisions among words first to last, each { start, slash, end }: the words of what is
// divided (the operands that "*" and "/" join before it, as they work from left to right), its
// "/" and the end of the divisor.
function divisions(words, first, last) {
  const found = [];
  for (let slash = first + 1; slash < last; slash++) {
    if (words[slash].text !== '/' || !endsOperand(words, slash - 1)) continue;
    const end = operandEnd(words, slash + 1, last);
    if (end < 0) continue;
    let start = operandStart(words, slash - 1);
    while (start - 1 > first && ['*', '/'].includes(words[start - 1].text) && endsOperand(words, start - 2)) {
      start = operandStart(words, start - 2);
    }
    found.push({ start, slash, end });
  }
  return found;
}

// The division that divided by zero: the only one, or else the only one whose divisor is a 0
// or a variable that held 0 before the step; null when the record cannot tell.
function divisionByZero(shown, step, words, first, last) {
  const all = divisions(words, first, last);
  if (all.length <= 1) return all[0] ?? null;
  const before = step > 0 ? shown.variablesAt(step - 1) : [];
  const zero = all.filter(({ slash, end }) => {
    if (end !== slash + 1) return false;
    const word = words[end];
    if (word.type === 'number') return Number(word.text) === 0;
    return word.type === 'identifier' && numberOf(before.find((v) => v.name === word.text)) === 0;
  });
  return zero.length === 1 ? zero[0] : null;
}

// What the record shows of why the step stopped the run with message, as
// { values, part }: "d is 0" and "100 / d", the part of the statement that stopped it ('it'
// for the whole); or null.
function stopCause(shown, step, script, words, first, last, message) {
  if (message === 'Division by zero') {
    const division = divisionByZero(shown, step, words, first, last);
    if (!division) return null;
    const names = namesIn(words, division.slash + 1, division.end);
    const part = statementText(script, words, division.start, division.end);
    return { values: names.length ? readValues(shown, step, names) : '', part };
  }
  const undefinedName = /^Undefined variable: (.*)$/.exec(message);
  if (undefinedName) return { values: readValues(shown, step, [undefinedName[1]]), part: 'it' };
  if (message === 'Cannot use string in expression') {
    const strings = words.slice(first, last + 1).filter((word) => word.type === 'string');
    return strings.length === 1 ? { values: `${strings[0].text} is a string`, part: 'it' } : null;
  }
  return null;
}

// The words for the step that stopped the run: the values that caused it, where the record
// shows them, then the interpreter's message, and what a '' in it stands for.
function describeStop(shown, step, script, words, what, tokens) {
  const { first, last } = shown.at(step);
  const message = errorMessage(shown.end.stderr) ?? shown.end.stderr.trim();
  const cause = stopCause(shown, step, script, words, first, last, message);
  const stops = `stops the run: ${message}${/[.!?]$/.test(message) ? '' : '.'}`;
  let said = `${what} ${stops}`;
  if (cause?.values) said = `${what}: ${cause.values}, so ${cause.part} ${stops}`;
  else if (cause) said = `${what}: ${cause.part} ${stops}`;
  const end = tokens ? endOfScriptNote(message, tokens, words[first].start) : '';
  return end ? `${said} ${end}` : said;
}

// A sentence on what step did, or '' when the page cannot find its words. tokens: the
// script's Tokens (tokens.js), whose words these are.
export function describeStep(shown, step, script, words, tokens = null) {
  if (!words) return '';
  const { first, last } = shown.at(step);
  // The statement as written, without its ";".
  const what = statementText(script, words, first, words[last].text === ';' ? last - 1 : last);
  const word = words[first].text;
  const condition = first >= 2 && words[first - 2].text === 'while' && words[first - 1].text === '(';
  if (shown.errorAt(step)) return describeStop(shown, step, script, words, condition ? `while (${what})` : what, tokens);

  // A loop reading its condition again.
  if (condition) {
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
