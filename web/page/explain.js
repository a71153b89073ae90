// Explains an error to a learner: which entry of the catalogue (docs/diagnostics.md, built
// into diagnostics.js) the message is, and, where the script allows, the fix written with the
// script's own names. The page finds the place of the fault itself, from the message, the
// word or sign it names and the script's words around the line it names; the message and
// the interpreter are left as they are.
import { scan, scriptLine } from './highlight.js';

const KEYWORDS = ['print', 'var', 'if', 'while'];
const OPERATORS = new Set(['+', '-', '*', '/', '==', '!=', '<', '>', '&&', '||', '!', '=']);
const CURLY = /[\u2018\u2019\u201C\u201D]/;

// The script's words and signs, each { type, start, end, text, line }, in order; an invalid
// piece is a character the lexer refuses.
function wordsOf(script) {
  const words = [];
  let line = 1;
  let at = 0;
  for (const piece of scan(script)) {
    for (; at < piece.start; at++) if (script[at] === '\n') line++;
    if (piece.type !== 'space' && piece.type !== 'comment' && piece.type !== 'directive') {
      words.push({ ...piece, text: script.slice(piece.start, piece.end), line });
    }
  }
  return words;
}

// The number of one-letter changes between two words (Levenshtein), to find a near name.
function distance(a, b) {
  let row = Array.from({ length: b.length + 1 }, (_, i) => i);
  for (let i = 1; i <= a.length; i++) {
    const next = [i];
    for (let j = 1; j <= b.length; j++) {
      next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    }
    row = next;
  }
  return row[b.length];
}

// The closest of the candidates to word, if one is near enough to be a slip of the keyboard.
function closest(word, candidates) {
  let best = null;
  let bestDistance = Infinity;
  for (const candidate of candidates) {
    const d = candidate.toLowerCase() === word.toLowerCase() ? 0.5 : distance(word, candidate);
    if (d < bestDistance && candidate !== word) [best, bestDistance] = [candidate, d];
  }
  const limit = word.length <= 3 ? 1 : 2;
  return bestDistance <= limit ? best : null;
}

const startsStatement = (words, i) => i === 0 || [';', '{', '}'].includes(words[i - 1].text);

// The index of the bracket that closes (step 1) or opens (step -1) the one at i, or -1.
function partner(words, i, step = 1) {
  const [open, close] = ['(', '{'].includes(words[i].text) ? [words[i].text, words[i].text === '(' ? ')' : '}']
    : [words[i].text === ')' ? '(' : '{', words[i].text];
  let depth = 0;
  for (let j = i; j >= 0 && j < words.length; j += step) {
    if (words[j].text === (step > 0 ? open : close)) depth++;
    if (words[j].text === (step > 0 ? close : open) && --depth === 0) return j;
  }
  return -1;
}

// Where to look for the fault: the interpreter names the line of the last word it took, so
// the fault lies at or after the start of that line; when nothing matches there, anywhere.
function findFrom(words, line, test) {
  const from = words.findIndex((w) => w.line >= line);
  for (let i = Math.max(0, from); i < words.length; i++) if (test(words[i], i)) return i;
  for (let i = 0; i < words.length; i++) if (test(words[i], i)) return i;
  return -1;
}

// The print statement around word i: { open, close, args: [[first, last], ...] } with the
// indices of its "(" and ")" (close -1 when missing) and its arguments split at top-level commas.
function printAround(words, i) {
  let p = i;
  while (p >= 0 && words[p].text !== 'print') p--;
  if (p < 0 || words[p + 1]?.text !== '(') return null;
  const open = p + 1;
  const args = [];
  let first = open + 1;
  let depth = 0;
  let j = open + 1;
  for (; j < words.length && words[j].text !== ';'; j++) {
    if (words[j].text === '(') depth++;
    if (words[j].text === ')' && depth-- === 0) break;
    if (words[j].text === ',' && depth === 0) {
      args.push([first, j - 1]);
      first = j + 1;
    }
  }
  if (first <= j - 1) args.push([first, j - 1]);
  return { at: p, open, close: words[j]?.text === ')' ? j : -1, args };
}

const isName = (text) => /^[A-Za-z_][A-Za-z0-9_]*$/.test(text) && !KEYWORDS.includes(text);

// A name for a value that the script does not use yet: the text printed before it when that
// is a word, else `fallback`.
function freshName(words, label, fallback) {
  const used = new Set(words.filter((w) => w.type === 'identifier').map((w) => w.text));
  const wanted = label && isName(label) ? label : fallback;
  let name = wanted;
  for (let n = 2; used.has(name); n++) name = `${wanted}${n}`;
  return name;
}

// The indentation of the line that word i starts.
function indentOf(script, word) {
  const lineStart = script.lastIndexOf('\n', word.start - 1) + 1;
  return /^[ \t]*/.exec(script.slice(lineStart))[0];
}

// A fix that replaces the script's text from start to end: { start, end, text }.
const replace = (start, end, text) => ({ start, end, text });

// Each rule: the entry's code and, from what it finds in the script, an optional `fix` and
// `detail` (a sentence about the learner's own script).
function explainMessage(message, script, line) {
  const words = wordsOf(script);
  const text = (i) => words[i]?.text ?? '';
  let m;

  if ((m = /^Unknown character: '(.*)'$/s.exec(message))) {
    // A character of more than one byte is named by its first byte, which reads as U+FFFD.
    const curly = m[1] === '\uFFFD' && words.find((w) => w.type === 'invalid' && CURLY.test(w.text));
    if (m[1] === '\uFFFD' && !curly) return { code: 'unknown-character' };
    if (curly) {
      const lineStart = script.lastIndexOf('\n', curly.start - 1) + 1;
      const lineEnd = script.indexOf('\n', curly.start);
      const end = lineEnd < 0 ? script.length : lineEnd;
      return { code: 'curly-quote', fix: replace(lineStart, end, script.slice(lineStart, end).replace(/[\u2018\u2019\u201C\u201D]/g, '"')) };
    }
    const at = findFrom(words, line, (w) => w.type === 'invalid' && w.text === m[1]);
    const code = { '&': 'single-ampersand', '|': 'single-bar', '%': 'no-remainder', "'": 'single-quote' }[m[1]] ?? 'unknown-character';
    if (at < 0) return { code };
    const w = words[at];
    if (code === 'single-ampersand') return { code, fix: replace(w.start, w.end, '&&') };
    if (code === 'single-bar') return { code, fix: replace(w.start, w.end, '||') };
    if (code === 'single-quote') {
      const close = script.indexOf("'", w.end);
      const lineEnd = script.indexOf('\n', w.end);
      if (close > 0 && (lineEnd < 0 || close < lineEnd)) {
        return { code, fix: replace(w.start, close + 1, `"${script.slice(w.end, close)}"`) };
      }
    }
    return { code };
  }

  if (/^Expected ',' between arguments \(got '(.*)'\)$/s.test(message)) {
    const got = /got '(.*)'\)$/s.exec(message)[1];
    if (OPERATORS.has(got)) {
      const at = findFrom(words, line, (w, i) => w.text === got && printAround(words, i) !== null);
      const print = at >= 0 ? printAround(words, at) : null;
      const arg = print?.args.findIndex(([first, last]) => first <= at && at <= last) ?? -1;
      if (arg < 0 || print.close < 0 || text(print.close + 1) !== ';') return { code: 'print-expression' };
      const [first, last] = print.args[arg];
      const label = arg > 0 && words[print.args[arg - 1][1]].type === 'string' ? text(print.args[arg - 1][1]).slice(1, -1) : '';
      const name = freshName(words, label, 'value');
      const expression = script.slice(words[first].start, words[last].end);
      const statement = script.slice(words[print.at].start, words[print.close + 1].end);
      const printed = script.slice(words[print.at].start, words[first].start) + name +
        script.slice(words[last].end, words[print.close + 1].end);
      const indent = indentOf(script, words[print.at]);
      return {
        code: 'print-expression',
        fix: replace(words[print.at].start, words[print.at].start + statement.length,
          `var ${name} = ${expression};\n${indent}${printed}`),
      };
    }
    // A value where a comma belongs, or the end of the statement where the ")" belongs.
    const at = findFrom(words, line, (w, i) => i > 0 && printAround(words, i) && (got === '' ? w.text === ';' : w.text === got) &&
      ![',', '('].includes(text(i - 1)));
    if (at < 0) return { code: 'print-comma' };
    const w = words[at];
    if (w.text === ';' || got === ';' || got === '') return { code: 'print-comma', fix: replace(words[at - 1].end, words[at - 1].end, ')') };
    return { code: 'print-comma', fix: replace(words[at - 1].end, w.start, ', ') };
  }

  if ((m = /^Expected expression \(got '(.*)'\)$/s.exec(message))) {
    if (m[1] === '=') {
      const at = findFrom(words, line, (w, i) => ['<', '>'].includes(w.text) && text(i + 1) === '=' && words[i + 1].start === w.end);
      if (at < 1 || at + 2 >= words.length) return { code: 'no-less-equal' };
      const left = text(at - 1);
      const right = text(at + 2);
      const simple = (t) => isName(t) || /^[0-9.]+$/.test(t);
      if (!simple(left) || !simple(right)) return { code: 'no-less-equal' };
      const whole = text(at - 2) === '(' && text(at + 3) === ')';
      const both = `${left} ${text(at)} ${right} || ${left} == ${right}`;
      return { code: 'no-less-equal', fix: replace(words[at - 1].start, words[at + 2].end, whole ? both : `(${both})`) };
    }
    if (m[1] === '+') {
      const at = findFrom(words, line, (w, i) => w.text === '+' && (i === 0 || ['=', '(', ',', '+', '-', '*', '/', '<', '>', '==', '!=', '&&', '||', '!'].includes(text(i - 1))));
      return at < 0 ? { code: 'no-unary-plus' } : { code: 'no-unary-plus', fix: replace(words[at].start, words[at + 1]?.start ?? words[at].end, '') };
    }
    return { code: 'expected-expression' };
  }

  if ((m = /^Unexpected identifier: (.*)$/s.exec(message))) {
    const name = m[1];
    const at = findFrom(words, line, (w, i) => w.text === name && startsStatement(words, i) && text(i + 1) !== '=');
    if (name === 'else') {
      if (at < 1 || text(at - 1) !== '}') return { code: 'no-else' };
      const open = partner(words, at - 1, -1);
      const close = open > 0 && text(open - 1) === ')' ? open - 1 : -1;
      const start = close > 0 ? partner(words, close, -1) : -1;
      if (start < 1 || text(start - 1) !== 'if') return { code: 'no-else' };
      const condition = script.slice(words[start + 1].start, words[close - 1].end);
      return { code: 'no-else', fix: replace(words[at].start, words[at].end, `if (!(${condition}))`) };
    }
    if (at < 0) return { code: 'unexpected-identifier' };
    const next = text(at + 1);
    const after = words[at + 2];
    if (next === '==' && after) {
      return { code: 'comparison-as-statement', fix: replace(words[at + 1].start, words[at + 1].end, '=') };
    }
    const change = { '++': ' + 1', '--': ' - 1' };
    const pair = next + text(at + 2);
    const adjacent = words[at + 2] && words[at + 1].end === words[at + 2].start;
    if (adjacent && (pair === '++' || pair === '--') && text(at + 3) === ';') {
      return { code: 'no-increment', fix: replace(words[at].start, words[at + 2].end, `${name} = ${name}${change[pair]}`) };
    }
    if (adjacent && ['+', '-', '*', '/'].includes(next) && text(at + 2) === '=') {
      const end = words.findIndex((w, i) => i > at && w.text === ';');
      if (end > at + 3) {
        const value = script.slice(words[at + 3].start, words[end - 1].end);
        const operand = end - 1 === at + 3 ? value : `(${value})`;
        return { code: 'no-increment', fix: replace(words[at].start, words[end - 1].end, `${name} = ${name} ${next} ${operand}`) };
      }
    }
    const keyword = closest(name, KEYWORDS);
    if (keyword) return { code: 'misspelled-keyword', fix: replace(words[at].start, words[at].end, keyword), detail: `Did you mean ${keyword}?` };
    return { code: 'unexpected-identifier' };
  }

  if ((m = /^Undefined variable: (.*)$/s.exec(message))) {
    const name = m[1];
    const at = findFrom(words, line, (w) => w.text === name);
    if (name === 'true' || name === 'false') {
      return at < 0 ? { code: 'no-booleans' } : { code: 'no-booleans', fix: replace(words[at].start, words[at].end, name === 'true' ? '1' : '0') };
    }
    const declared = words.filter((w, i) => i > 0 && text(i - 1) === 'var' && w.type === 'identifier').map((w) => w.text);
    const near = closest(name, declared);
    if (near && at >= 0) {
      return { code: 'undefined-variable', fix: replace(words[at].start, words[at].end, near), detail: `Did you mean ${near}?` };
    }
    return { code: 'undefined-variable', detail: `No var declares ${name} before this line: declare it with var ${name} = ...; before its first use.` };
  }

  if ((m = /^Unexpected token in print: '(.*)'$/s.exec(message))) {
    if (m[1] !== '-') return { code: 'print-token' };
    const at = findFrom(words, line, (w, i) => w.text === '-' && printAround(words, i) && [',', '('].includes(text(i - 1)));
    const print = at >= 0 ? printAround(words, at) : null;
    const arg = print?.args.find(([first]) => first === at);
    if (!arg || print.close < 0 || text(print.close + 1) !== ';') return { code: 'print-negative' };
    const name = freshName(words, '', 'negative');
    const value = script.slice(words[arg[0]].start, words[arg[1]].end);
    const statement = script.slice(words[print.at].start, words[arg[0]].start) + name +
      script.slice(words[arg[1]].end, words[print.close + 1].end);
    return {
      code: 'print-negative',
      fix: replace(words[print.at].start, words[print.close + 1].end,
        `var ${name} = ${value};\n${indentOf(script, words[print.at])}${statement}`),
    };
  }

  if ((m = /^Unexpected token: (.*)$/s.exec(message))) {
    if (m[1] === '}') return { code: 'extra-brace' };
    if (m[1] === 'function' || m[1] === 'return') return { code: 'no-functions' };
    return { code: 'unexpected-token' };
  }

  if (message === 'Division by zero') {
    const at = findFrom(words, line, (w) => w.text === '/');
    if (at < 0 || at + 1 >= words.length) return { code: 'division-by-zero' };
    const divisor = words[at + 1];
    if (divisor.text === '(') {
      const close = partner(words, at + 1);
      if (close > 0) return { code: 'division-by-zero', detail: `Here the value divided by, ${script.slice(divisor.start, words[close].end)}, was 0.` };
    } else if (divisor.type === 'identifier') {
      return { code: 'division-by-zero', detail: `Here the value divided by is ${divisor.text}, and ${divisor.text} was 0.` };
    } else if (divisor.type === 'number') {
      return { code: 'division-by-zero', detail: `Here the value divided by is the number ${divisor.text}.` };
    }
    return { code: 'division-by-zero' };
  }

  if (message.startsWith('Too many variables')) {
    // A var inside a loop's body: the likely cause.
    for (let i = 0; i < words.length; i++) {
      if (text(i) !== 'while') continue;
      const close = words.findIndex((w, j) => j > i && w.text === '{');
      const end = close > 0 ? partner(words, close) : -1;
      const inner = words.findIndex((w, j) => j > close && (end < 0 || j < end) && w.text === 'var');
      if (close > 0 && inner > 0 && words[inner + 1]) {
        const name = text(inner + 1);
        return { code: 'too-many-variables', detail: `The var of ${name} on line ${words[inner].line} is inside the loop of line ${words[i].line}: declare ${name} before the loop, and write ${name} = ...; inside.` };
      }
    }
    return { code: 'too-many-variables' };
  }

  const fixed = [
    [/^Unterminated string literal$/, 'unterminated-string'],
    [/^Too many tokens/, 'too-many-tokens'],
    [/^Expected '\(' after 'if'/, 'expected-paren-if'],
    [/^Expected '\(' after 'while'/, 'expected-paren-while'],
    [/^Expected '\(' after print/, 'expected-paren-print'],
    [/^Expected '\)' after condition/, 'expected-close-condition'],
    [/^Expected '\)'/, 'expected-close-paren'],
    [/^Expected ';' after assignment/, 'semicolon-assignment'],
    [/^Expected ';' after print/, 'semicolon-print'],
    [/^Expected ';' after variable declaration/, 'semicolon-var'],
    [/^Expected '=' after variable name/, 'expected-equals-var'],
    [/^Expected '\{' after if condition/, 'expected-brace-if'],
    [/^Expected '\{' after while condition/, 'expected-brace-while'],
    [/^Expected variable name/, 'expected-name'],
    [/^Cannot use string in expression$/, 'string-in-expression'],
    [/^Cannot open file/, 'cannot-open'],
    [/^Cannot read file/, 'cannot-read'],
    [/^Cannot write output$/, 'cannot-write'],
    [/^Out of memory$/, 'out-of-memory'],
  ].find(([pattern]) => pattern.test(message));
  return fixed ? { code: fixed[1] } : null;
}

// The explanation of the error in stderr for script: { code, line, fix, detail } or null when
// stderr holds no error message. line is the editor's line the message names.
export function explainError(stderr, script) {
  const m = /^\[Error at line (-?\d+)\] (.*)$/m.exec(stderr);
  if (!m) return null;
  const line = scriptLine(script, Number(m[1]));
  const found = explainMessage(m[2], script, line);
  return found && { line, fix: null, detail: '', ...found };
}

// The script with a fix applied.
export const applyFix = (script, fix) => script.slice(0, fix.start) + fix.text + script.slice(fix.end);
