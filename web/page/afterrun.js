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

// The line and column to mark for an error the checker places at (line, column): the same,
// unless that lies after the script's last character that is not a blank (the end of the
// text, say, where a ";" is missing), which marks the place just after that character.
export function markedPlace(text, line, column) {
  const end = endOfScript(text);
  if (line > end.line || (line === end.line && column > end.column)) return end;
  return { line, column };
}

// The while loop around token `at` of a script: the innermost one whose condition or body
// holds it. tokens: the script's tokens as tokenOffsets() finds them. Returns { start, line,
// column, condition } (start the offset of its "while", condition its text) or null.
export function loopAround(script, tokens, at) {
  const text = (i) => script.slice(tokens[i].start, tokens[i].end);
  // Open braces and parentheses; a loop's own carry the index of its "while".
  const open = [];
  let pending = -1;
  for (let i = 0; i <= at && i < tokens.length; i++) {
    const word = text(i);
    if (word === 'while' && text(i + 1) === '(') {
      pending = i;
    } else if (word === '(' && pending >= 0 && i === pending + 1) {
      open.push({ kind: '(', loop: pending });
      pending = -1;
    } else if (word === '(') {
      open.push({ kind: '(', loop: -1 });
    } else if (word === ')') {
      const closed = open.pop();
      // The body that follows a loop's condition belongs to that loop.
      if (closed?.loop >= 0 && text(i + 1) === '{') pending = closed.loop;
    } else if (word === '{') {
      open.push({ kind: '{', loop: pending });
      pending = -1;
    } else if (word === '}') {
      open.pop();
    }
  }
  const loop = open.findLast((entry) => entry.loop >= 0)?.loop;
  if (loop === undefined) return null;
  let close = loop + 2;
  for (let depth = 0; close < tokens.length; close++) {
    if (text(close) === '(') depth++;
    if (text(close) === ')' && --depth < 0) break;
  }
  const condition = close > loop + 2 ? script.slice(tokens[loop + 2].start, tokens[close - 1].end) : '';
  return { start: tokens[loop].start, ...positionOf(script, tokens[loop].start), condition };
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
