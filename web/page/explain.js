// What the page says of the error a run stopped with comes from two places only: the code
// the interpreter hands over with it (the table of diagnostics, src/diagnostics) and the
// checker's findings in the same script, whose problem of that code and message carries the
// notes and the proven fix. The page has no list of messages or fixes of its own.

// The offset in text of a line and a column counted in characters, both from 1.
export function offsetOf(text, line, column) {
  let at = 0;
  for (let i = 1; i < line && at >= 0; i++) at = text.indexOf('\n', at) + 1 || -1;
  if (at < 0) return text.length;
  for (let i = 1; i < column && at < text.length && text[at] !== '\n'; i++) at += text.codePointAt(at) > 0xffff ? 2 : 1;
  return at;
}

// The error message in stderr, without its "[Error at line N] ", or null.
export function errorMessage(stderr) {
  const m = /^\[Error at line -?\d+\] (.*)$/m.exec(stderr);
  return m ? m[1] : null;
}

// When message quotes '' as the token the interpreter got, and that is the end of the script
// rather than an empty string "" (the message quotes a string by its contents), a sentence that
// says so; else ''. tokens: the script's Tokens (tokens.js); from: an offset at or before the
// token the message quotes (the checker's place for the error, or the start of the statement
// that raised it), after which an empty string is the only other thing it can be.
export function endOfScriptNote(message, tokens, from = 0) {
  const expected = /^Expected (.+) \(got ''\)$/.exec(message);
  if (!expected && message !== "Unexpected token in print: ''") return '';
  if (tokens.list.some((token, i) => token.start >= from && tokens.text(i) === '""')) return '';
  if (!expected) return "Here '' is the end of the script: it ended inside the print, before its ')'.";
  const what = /^[a-z]/.test(expected[1]) ? `${/^[aeiou]/.test(expected[1]) ? 'an' : 'a'} ${expected[1]}` : expected[1];
  return `Here '' is the end of the script: it ended where ${what} was expected.`;
}

// The checker's finding of the run's error among problems of script: the error of that code
// and message (the first, as the interpreter stops at the first it reaches), with its notes
// as a sentence and its fix as edits of the script { start, end, text }, in order.
export function findingOf(problems, script, code, message) {
  const index = problems.findIndex((p) => p.severity === 'error' && p.code === code && p.message === message);
  if (index < 0) return null;
  const problem = problems[index];
  const notes = [];
  for (let i = index + 1; i < problems.length && problems[i].severity === 'note'; i++) notes.push(problems[i].message);
  const detail = notes.map((note) => `${note[0].toUpperCase()}${note.slice(1)}.`).join(' ');
  return { problem, detail, edits: editsOf(script, problem) };
}

// The edits of a problem's proven fix as offsets of script { start, end, text }, in order;
// none when it has no fix.
export function editsOf(script, problem) {
  return (problem.fix ?? []).map((edit) => ({
    start: offsetOf(script, edit.line, edit.column),
    end: offsetOf(script, edit.endLine, edit.endColumn),
    text: edit.text,
  }));
}

// Makes the edits of a fix in the editor as one change, which can be undone as typing can,
// and puts the focus back in the editor.
export function makeFix(editor, edits) {
  const before = editor.text;
  const fixed = applyFix(before, edits);
  const first = edits[0].start;
  const last = edits.at(-1).end;
  editor.replaceRange(first, last, fixed.slice(first, last + fixed.length - before.length));
  editor.input.focus();
}

// The script with the edits of a fix made.
export function applyFix(script, edits) {
  let fixed = script;
  for (const edit of [...edits].reverse()) fixed = fixed.slice(0, edit.start) + edit.text + fixed.slice(edit.end);
  return fixed;
}

// The whole lines of the fixed script that the fix changes, as they read with it.
export function changedLines(script, edits) {
  const fixed = applyFix(script, edits);
  let shift = 0;
  let first = Infinity;
  let last = 0;
  for (const edit of edits) {
    first = Math.min(first, edit.start + shift);
    shift += edit.text.length - (edit.end - edit.start);
    last = Math.max(last, edit.end + shift);
  }
  const start = fixed.lastIndexOf('\n', first - 1) + 1;
  const newline = fixed.indexOf('\n', Math.max(last - 1, first));
  return fixed.slice(start, newline < 0 ? fixed.length : newline);
}
