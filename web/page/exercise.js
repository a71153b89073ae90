// Exercises: reads an exercise's Markdown file, builds the script each of its cases runs and
// compares what a case printed with what it should print. Nothing here touches the page.
//
// An exercise file: a "# Title" line, the task in plain Markdown, and fenced blocks
// ```ulvane start (the learner's first script), ```ulvane solution and ```ulvane givens (one
// case a line, each line only `var` declarations); a learner's copy has one ```ulvane
// expected block per case, in the givens' order, in place of the solution. The list items of
// a "## Hints" section are the hints. Every other line is the task.

const BLOCK = /^```\s*ulvane\s+(start|solution|givens|expected)\s*$/;
const DECLARATION = /\s*var\s+[A-Za-z_][A-Za-z0-9_]*\s*=\s*(?:"(?:[^"\\\n]|\\.)*"|[^";#]+?)\s*;/y;

// Whether a givens line is one or more `var` declarations and nothing else.
export function isDeclarations(line) {
  DECLARATION.lastIndex = 0;
  let declarations = 0;
  while (DECLARATION.lastIndex < line.length && DECLARATION.test(line)) declarations++;
  return declarations > 0 && line.slice(DECLARATION.lastIndex).trim() === '';
}

// How a case is named: its declarations without `var` and `;`, as `n = 5, name = "Ada"`.
export function caseName(givens) {
  DECLARATION.lastIndex = 0;
  const parts = [];
  for (let found; DECLARATION.lastIndex < givens.length && (found = DECLARATION.exec(givens));) {
    parts.push(found[0].trim().replace(/^var\s+/, '').replace(/\s*;$/, '').replace(/\s*=\s*/, ' = '));
  }
  return parts.join(', ');
}

// Reads an exercise's Markdown: { title, task, start, solution, givens, expected, hints,
// errors }. task is the Markdown of the task; solution is null in a learner's copy;
// givens the lines of the cases; expected the expected blocks' texts; errors what makes the
// file unusable, in words (none when it can be checked).
export function parseExercise(markdown) {
  const lines = markdown.replace(/\r\n/g, '\n').split('\n');
  const blocks = { start: [], solution: [], givens: [], expected: [] };
  const task = [];
  const hints = [];
  let title = '';
  let inHints = false;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    const block = BLOCK.exec(line);
    if (block) {
      const body = [];
      for (i++; i < lines.length && !lines[i].startsWith('```'); i++) body.push(lines[i]);
      blocks[block[1]].push(body.map((l) => `${l}\n`).join(''));
      continue;
    }
    // Any other fenced block is part of the task (or of a hint) as it stands: a "#" in it
    // is no heading.
    if (line.startsWith('```')) {
      const end = lines.findIndex((l, j) => j > i && l.startsWith('```'));
      const fenced = lines.slice(i, end < 0 ? lines.length : end + 1);
      if (!inHints) task.push(...fenced);
      i += fenced.length - 1;
      continue;
    }
    if (!title && /^# \S/.test(line)) {
      title = line.slice(2).trim();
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
  const givens = (blocks.givens[0] ?? '').split('\n').map((l) => l.trim()).filter((l) => l !== '');
  const exercise = {
    title,
    task: task.join('\n').trim(),
    start: blocks.start[0] ?? '',
    solution: blocks.solution[0] ?? null,
    givens,
    expected: blocks.expected,
    hints,
  };
  exercise.errors = faults(exercise, blocks);
  return exercise;
}

function faults(exercise, blocks) {
  const errors = [];
  if (!exercise.title) errors.push('it has no "# Title" line');
  for (const kind of ['start', 'solution', 'givens']) {
    if (blocks[kind].length > 1) errors.push(`it has ${blocks[kind].length} "ulvane ${kind}" blocks, where one is wanted`);
  }
  if (blocks.givens.length === 0 || exercise.givens.length === 0) errors.push('it has no cases (a "ulvane givens" block)');
  exercise.givens.forEach((line, i) => {
    if (!isDeclarations(line)) errors.push(`line ${i + 1} of its givens is not only var declarations: ${line}`);
  });
  if (exercise.solution === null && exercise.expected.length === 0) {
    errors.push('it has neither a solution nor the expected outputs');
  } else if (exercise.solution === null && exercise.expected.length !== exercise.givens.length) {
    errors.push(`it has ${exercise.expected.length} expected outputs for ${exercise.givens.length} cases`);
  }
  return errors;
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
  const end = directiveEnd(script);
  if (end < 0) return givens + script;
  // A directive on the script's last line with no newline after it: the declarations need a
  // line of their own, or they would be removed with the directive.
  const apart = end === script.length && !script.endsWith('\n') ? '\n' : '';
  return script.slice(0, end) + apart + givens + script.slice(end);
}

// Text with its blanks made visible: · for a space, → for a tab, ↵ at the end of each line.
export const showBlanks = (text) => text.replace(/ /g, '·').replace(/\t/g, '→').replace(/\n/g, '↵\n');

// The verdict of one case: { passed } or { passed: false, why, blanksOnly, line } where why
// says what went wrong and line is the first line of output that differs. run: { stdout,
// stderr, status, stopped } as the runner gives it (stopped: 'steps' or 'output').
export function judge(expected, run) {
  const want = expected.replace(/\r\n/g, '\n');
  const got = run.stdout.replace(/\r\n/g, '\n');
  if (run.stopped === 'steps') return { passed: false, why: 'stopped: a loop that never ends?' };
  if (run.stopped === 'output') return { passed: false, why: 'stopped: a loop that never ends? It printed more than a megabyte' };
  if (run.status !== 0) return { passed: false, why: `ended with an error: ${run.stderr.trim() || `exit status ${run.status}`}` };
  if (got === want) return { passed: true };
  const blanksOnly = got.replace(/\s/g, '') === want.replace(/\s/g, '');
  const wanted = want.split('\n');
  const printed = got.split('\n');
  let line = 0;
  while (line < wanted.length && wanted[line] === printed[line]) line++;
  return {
    passed: false,
    why: blanksOnly ? 'printed the right text with other blanks' : 'printed something else',
    blanksOnly,
    line: line + 1,
  };
}
