// What the page says beside the output once a run has ended: where the error is when the
// checker found the very error the run stopped with, that a line of output was cut short by
// the error, the checker's warnings after a run that ended without one, and the loop a run
// was stopped in. Every message and code comes from the checker's findings (checker.js) or
// the interpreter; the page only places them.

// The line and column, both from 1, of offset in text; columns count characters, as the
// checker's do.
export function positionOf(text, offset) {
  const start = text.lastIndexOf('\n', offset - 1) + 1;
  const line = text.slice(0, start).split('\n').length;
  return { line, column: [...text.slice(start, offset)].length + 1 };
}

// The last place a mistake can be shown at: just after the last character that is not a
// blank, as { line, column } (line 1, column 1 for a blank script).
export function endOfScript(text) {
  const end = text.trimEnd().length;
  return positionOf(text, end);
}

// The line and column to show for a problem the checker places at (line, column): the same,
// unless that lies after the script's last character that is not a blank (the end of the
// text, where an expression the script ends without is missing, say), which is shown just
// after that character: the marked line, the Problems list and the links all say so.
export function markedPlace(text, line, column) {
  const end = endOfScript(text);
  if (line > end.line || (line === end.line && column > end.column)) return end;
  return { line, column };
}

// The while loop around token `at`: the innermost one whose condition or body holds it,
// found by the lexer's bracket partners (tokens: the script's Tokens, tokens.js). Returns
// { start, line, column, condition } (start the offset of its "while", condition its text)
// or null.
export function loopAround(tokens, at) {
  let loop = -1;
  let close = -1;
  for (let i = 0; i <= at && i + 1 < tokens.length; i++) {
    if (tokens.text(i) !== 'while' || tokens.text(i + 1) !== '(') continue;
    const closing = tokens.list[i + 1].partner;
    if (closing < 0 || tokens.text(closing + 1) !== '{') continue;
    // A body never closed runs to the end of the script. A later loop that holds `at` is
    // inside an earlier one that does.
    const end = tokens.list[closing + 1].partner;
    if (at <= (end < 0 ? tokens.length : end)) [loop, close] = [i, closing];
  }
  if (loop < 0) return null;
  const { script, list } = tokens;
  const condition = close > loop + 2 ? script.slice(list[loop + 2].start, list[close - 1].end) : '';
  return { start: list[loop].start, ...positionOf(script, list[loop].start), condition };
}

// Builds a sentence in element from parts: text, or { label, title, go } for a link that
// calls go() (the page's links move the caret to a place in the script).
export function fillNote(element, parts) {
  element.replaceChildren(...parts.map((part) => {
    if (typeof part === 'string') return part;
    const link = document.createElement('button');
    link.type = 'button';
    link.className = 'link';
    link.textContent = part.label;
    if (part.title) link.title = part.title;
    link.addEventListener('click', part.go);
    return link;
  }));
}
