// Highlighting for the playground editor: turns the classed pieces of a script (tokens.js, from
// the interpreter's own lexer) into HTML for the layer drawn under the editor's text area, and
// carries pieces over an edit while the new text's tokens are on their way.

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };
export const escapeHtml = (s) => s.replace(/[&<>]/g, (c) => ESCAPES[c]);

// HTML for the highlight layer: one span per piece (each { type, start, end }, in order and
// apart), the text between them plain. The text from offset mark.start to mark.end, when a mark
// is given, goes inside one <mark>; it starts and ends at pieces' edges or between pieces.
// problems: a Map from the offset of a token at fault to 'error' or 'warning', which
// underlines the token.
export function toHtml(text, pieces, mark = null, problems = null) {
  let html = '';
  let at = 0;
  let open = false;
  // Plain text up to `to`, opening and closing the mark where it falls.
  const plain = (to) => {
    for (const edge of mark ? [mark.start, mark.end] : []) {
      if (edge < at || edge >= to || (edge === mark.start) === open) continue;
      html += escapeHtml(text.slice(at, edge));
      at = edge;
      html += open ? '</mark>' : '<mark class="editor-step">';
      open = !open;
    }
    html += escapeHtml(text.slice(at, to));
    at = to;
  };
  for (const { type, start, end } of pieces) {
    plain(start);
    if (mark && !open && start === mark.start) {
      html += '<mark class="editor-step">';
      open = true;
    }
    const fault = problems?.get(start);
    const classes = fault ? `tok-${type} fault-${fault}` : `tok-${type}`;
    html += `<span class="${classes}">${escapeHtml(text.slice(start, end))}</span>`;
    at = end;
    if (open && end === mark.end) {
      html += '</mark>';
      open = false;
    }
  }
  plain(text.length);
  if (open) html += '</mark>';
  return html;
}

// The pieces of `before` carried over to `after`, the same text with one stretch changed: the
// pieces before the change stay, those after it move with it, a piece the change lies inside
// grows or shrinks with it unless a newline came or went, and a piece the change cuts into or
// touches is dropped, its text left plain until the new tokens come.
export function carryPieces(pieces, before, after) {
  const shorter = Math.min(before.length, after.length);
  let head = 0;
  while (head < shorter && before[head] === after[head]) head++;
  let tail = 0;
  while (tail < shorter - head && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail++;
  const changedEnd = before.length - tail;
  const shift = after.length - before.length;
  const newlines = before.slice(head, changedEnd).includes('\n') || after.slice(head, changedEnd + shift).includes('\n');
  const carried = [];
  for (const piece of pieces) {
    if (piece.end < head) {
      carried.push(piece);
    } else if (piece.start > changedEnd) {
      carried.push({ ...piece, start: piece.start + shift, end: piece.end + shift });
    } else if (piece.start < head && piece.end > changedEnd && !newlines) {
      carried.push({ ...piece, end: piece.end + shift });
    }
  }
  return carried;
}
