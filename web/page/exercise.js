// Exercises: reads an exercise's Markdown file, builds the script each of its cases runs and
// compares what a case printed with what it should print, each as ulvane-check --exercise
// does (src/exercise/exercise.cpp), so that a file and a script fare the same in both. Nothing
// here touches the page.
//
// An exercise file: a "# Title" line, the task in plain Markdown, and fenced blocks
// ```ulvane start (the learner's first script), ```ulvane solution and ```ulvane givens (one
// case a line, each line only `var` declarations); a learner's copy has one ```ulvane
// expected block per case, in the givens' order, in place of the solution, ```ulvane expected
// no-newline when the output does not end with a newline. A fence of three or more backticks
// runs to a line of at least as many backticks and nothing else. The list items of a
// "## Hints" section are the hints. Every other line is the task.

const KINDS = ['start', 'solution', 'givens', 'expected'];
// The words after "ulvane expected" that say the output does not end with a newline.
const NO_FINAL_NEWLINE = 'no-newline';
// The reserved words of the language, which no given may be named.
const KEYWORDS = new Set(['print', 'var', 'if', 'while', 'function', 'return']);
// A token of a given's line as the lexer makes it: a string, a number, a word, an operator.
const TOKEN = /"(?:[^"\\]|\\[^])*"|\d+(?:\.\d*)?|\.\d+|[A-Za-z_][A-Za-z0-9_]*|==|!=|&&|\|\||[-+*/()><!=;]/y;
// Words longer than this are split by the lexer: no name is longer.
const MAX_WORD = 63;

// The text without blanks (spaces and tabs) at either end.
const trimmed = (text) => text.replace(/^[ \t]+|[ \t]+$/g, '');
const backticks = (line) => /^`*/.exec(line)[0].length;

// The kind of block an opening fence's words name: 'start', 'solution', 'givens', 'expected'
// or 'expected no-newline'; null for any other block.
function blockKind(info) {
  if (!info.startsWith('ulvane ')) return null;
  const words = trimmed(info.slice(7));
  if (KINDS.includes(words)) return words;
  if (words.startsWith('expected ') && trimmed(words.slice(9)) === NO_FINAL_NEWLINE) return `expected ${NO_FINAL_NEWLINE}`;
  return null;
}

// The names a line of givens declares, in order, or null when the line is anything but `var`
// declarations: { "var" name "=" ( string | value ) ";" }, at least one, with only blanks
// between the tokens (a comment would hide the learner's first line), a value being numbers,
// names, brackets and operators.
export function givenNames(line) {
  const tokens = [];
  TOKEN.lastIndex = 0;
  for (;;) {
    while (line[TOKEN.lastIndex] === ' ' || line[TOKEN.lastIndex] === '\t') TOKEN.lastIndex++;
    if (TOKEN.lastIndex === line.length) break;
    const found = TOKEN.exec(line);
    if (!found) return null;
    tokens.push(found[0]);
  }
  const names = [];
  const isValue = (token) => token !== undefined && token !== ';' && token !== '=' && token[0] !== '"' && !KEYWORDS.has(token);
  for (let at = 0; at < tokens.length;) {
    const name = tokens[at + 1];
    const isName = /^[A-Za-z_]/.test(name ?? '') && name.length <= MAX_WORD && !KEYWORDS.has(name);
    if (tokens[at] !== 'var' || !isName || tokens[at + 2] !== '=') return null;
    names.push(name);
    const value = at += 3;
    if (tokens[at]?.startsWith('"')) at++;
    else while (isValue(tokens[at])) at++;
    if (at === value || tokens[at] !== ';') return null;
    at++;
  }
  return names.length > 0 ? names : null;
}

// Where the declaration that starts at `at` ends: its ';' (one within a string is part of the
// string), or the end of the line.
function declarationEnd(line, at) {
  let quoted = false;
  for (; at < line.length; at++) {
    if (quoted && line[at] === '\\' && at + 1 < line.length) at++;
    else if (line[at] === '"') quoted = !quoted;
    else if (line[at] === ';' && !quoted) return at;
  }
  return line.length;
}

// How a case is named: its declarations without `var` and `;`, as `n = 5, name = "Ada"`.
export function caseName(givens) {
  const parts = [];
  for (let at = 0; at < givens.length;) {
    const end = declarationEnd(givens, at);
    let declaration = trimmed(givens.slice(at, end));
    if (declaration.startsWith('var ')) declaration = trimmed(declaration.slice(4));
    if (declaration !== '') parts.push(declaration);
    at = end + 1;
  }
  return parts.join(', ');
}

// Reads an exercise's Markdown: { title, task, start, solution, givens, given, expected,
// hints, errors }. task is the Markdown of the task; solution is null in a learner's copy;
// givens the lines of the cases; given the names they declare, each once; expected the
// expected blocks' texts; errors what makes the file unfit to check with, in ulvane-check's
// words: the first fault found, or none.
export function parseExercise(markdown) {
  const lines = markdown.replace(/\r\n/g, '\n').split('\n');
  const blocks = { start: null, solution: null, givens: null, expected: [] };
  const task = [];
  const hints = [];
  let title = '';
  let inHints = false;
  let fault = null;
  for (let i = 0; i < lines.length && !fault; i++) {
    const line = lines[i];
    const fence = backticks(line);
    if (fence >= 3) {
      const info = trimmed(line.slice(fence));
      const kind = blockKind(info);
      let close = i + 1;
      while (close < lines.length && !(backticks(lines[close]) >= fence && trimmed(lines[close]).length === backticks(lines[close]))) close++;
      if (close === lines.length) {
        fault = `the block opened on line ${i + 1} is never closed`;
      } else if (kind === null) {
        // Any other fenced block is part of the task (or of a hint) as it stands: a "#" in
        // it is no heading.
        if (!inHints) task.push(...lines.slice(i, close + 1));
      } else if (!kind.startsWith('expected') && blocks[kind] !== null) {
        fault = `a second '${info}' block, on line ${i + 1}`;
      } else {
        const content = lines.slice(i + 1, close).map((l) => `${l}\n`).join('');
        if (kind === 'expected') blocks.expected.push(content);
        else if (kind.startsWith('expected')) blocks.expected.push(content.slice(0, -1));
        else blocks[kind] = content;
      }
      i = close;
      continue;
    }
    if (line.startsWith('# ') && !title) {
      title = trimmed(line.slice(2));
      continue;
    }
    if (/^#{1,2} /.test(line)) inHints = /^## Hints\s*$/i.test(line);
    if (!inHints) {
      task.push(line);
    } else if (line.startsWith('- ')) {
      hints.push(line.slice(2).trim());
    } else if (/^ {2}\S/.test(line) && hints.length > 0) {
      hints[hints.length - 1] += ` ${line.trim()}`;
    }
  }
  const givens = (blocks.givens ?? '').split('\n').map(trimmed).filter((l) => l !== '');
  const exercise = {
    title,
    task: task.join('\n').trim(),
    start: blocks.start ?? '',
    solution: blocks.solution,
    givens,
    given: [...new Set(givens.flatMap((line) => givenNames(line) ?? []))],
    expected: blocks.expected,
    hints,
  };
  fault ??= faultOf(exercise, blocks);
  exercise.errors = fault ? [fault] : [];
  return exercise;
}

// What makes an exercise read whole unfit to check with, as ulvane-check says it, or null.
function faultOf({ solution, givens, expected }, blocks) {
  if (blocks.start === null) return "no 'ulvane start' block";
  if (blocks.givens === null || givens.length === 0) return "no cases: the 'ulvane givens' block is missing or empty";
  if (solution !== null && expected.length > 0) return 'both a solution and expected outputs';
  if (solution === null && expected.length === 0) return "no 'ulvane solution' block and no 'ulvane expected' blocks";
  if (solution === null && expected.length !== givens.length) return `${expected.length} expected outputs for ${givens.length} cases`;
  const wrong = givens.findIndex((line) => givenNames(line) === null);
  return wrong < 0 ? null : `case ${wrong + 1}: '${givens[wrong]}' is not a line of var declarations`;
}

// Where the header directive's line ends in script, or -1 when it has none. The directive is
// found as the interpreter finds it: blanks and comment lines may come before it, and
// anything else, an empty line too, ends the header.
function directiveEnd(script) {
  let p = 0;
  for (;;) {
    const c = script[p];
    if (c === ' ' || c === '\t' || c === '\r') {
      p++;
    } else if (c === '#') {
      const end = script.indexOf('\n', p);
      if (end < 0) return -1;
      p = end + 1;
    } else if (script.startsWith('sg<', p)) {
      const end = script.indexOf('\n', p);
      return end < 0 ? script.length : end + 1;
    } else {
      return -1;
    }
  }
}

// The script a case runs: its declarations at the start of the script's first line, or of
// the line after the header directive, with no newline of their own, so that the line
// numbers of errors are the learner's and the directive still works. The first `var` of a
// name wins, so a given overrides the script's own declaration of it.
export function withGivens(script, givens) {
  const end = Math.max(directiveEnd(script), 0);
  // A directive on the script's last line with no newline after it: the declarations need a
  // line of their own, or they would be removed with the directive.
  const apart = end === script.length && !script.endsWith('\n') ? '\n' : '';
  return `${script.slice(0, end)}${apart}${givens} ${script.slice(end)}`;
}

// Text with its blanks made visible: · for a space, → for a tab, ↵ at the end of each line.
export const showBlanks = (text) => text.replace(/ /g, '·').replace(/\t/g, '→').replace(/\n/g, '↵\n');

// Bytes of standard output a case may print, as in ulvane-check.
export const MAX_OUTPUT = 1 << 16;

// The output differs from the expected one only in blanks: spaces, tabs and line ends.
const withoutBlanks = (text) => text.replace(/[ \t\n]/g, '');

// The verdict of one case, as ulvane-check gives it: { passed } or { passed: false, why,
// blanksOnly, line } where why says what went wrong and line is the first line of output that
// differs. run: { stdout, stderr, status, stopped } as the runner gives it (stopped: 'steps'
// or 'output'); a run that ends with another status than 0 or with anything on standard error
// fails.
export function judge(expected, run) {
  const want = expected.replace(/\r\n/g, '\n');
  const got = run.stdout.replace(/\r\n/g, '\n');
  if (run.stopped === 'steps') return { passed: false, why: 'stopped: a loop that never ends?' };
  if (run.stopped === 'output') return { passed: false, why: `stopped: it printed more than ${MAX_OUTPUT} bytes` };
  if (run.status !== 0 || run.stderr !== '') {
    return { passed: false, why: `failed: ${run.stderr.replace(/\n$/, '') || `the run ended with status ${run.status}`}` };
  }
  if (got === want) return { passed: true };
  const blanksOnly = withoutBlanks(got) === withoutBlanks(want);
  const wanted = want.split('\n');
  const printed = got.split('\n');
  let line = 0;
  while (line < wanted.length && wanted[line] === printed[line]) line++;
  return {
    passed: false,
    why: `failed: the output differs from the expected one${blanksOnly ? ' only in blanks' : ''}`,
    blanksOnly,
    line: line + 1,
  };
}
