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
