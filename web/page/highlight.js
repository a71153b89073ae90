// Highlighting for the playground editor: turns the classed pieces of a script (tokens.js, from
// the interpreter's own lexer) into HTML for the layer drawn under the editor's text area, line
// by line, and carries pieces over an edit while the new text's tokens are on their way.

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };
export const escapeHtml = (s) => s.replace(/[&<>]/g, (c) => ESCAPES[c]);

// HTML for the highlight layer, one string per line of the text (split at its newlines, which
// are left out): one span per piece (each { type, start, end }, in order and apart), the text
// between them plain. A piece or a mark over several lines is cut at each line's end and goes
// on in the next. The text from offset mark.start to mark.end, when a mark is given, goes inside
// <mark>; it starts and ends at pieces' edges or between pieces. problems: a Map from the
// offset of a token at fault to 'error' or 'warning', which underlines the token.
export function toLines(text, pieces, mark = null, problems = null) {
  const MARK = '<mark class="editor-step">';
  const lines = [];
  let html = '';
  let at = 0;
  let open = false;
  // The text from `at` to `to` in the span that opens with `span` ('' for none), cut into lines.
  const emit = (to, span = '') => {
    while (at < to) {
      const newline = text.indexOf('\n', at);
      const breaks = newline >= 0 && newline < to;
      const stop = breaks ? newline : to;
      if (stop > at) html += span ? `${span}${escapeHtml(text.slice(at, stop))}</span>` : escapeHtml(text.slice(at, stop));
      at = stop;
      if (!breaks) continue;
      lines.push(open ? `${html}</mark>` : html);
      html = open ? MARK : '';
      at = stop + 1;
    }
  };
  // Plain text up to `to`, opening and closing the mark where it falls.
  const plain = (to) => {
    for (const edge of mark ? [mark.start, mark.end] : []) {
      if (edge < at || edge >= to || (edge === mark.start) === open) continue;
      emit(edge);
      html += open ? '</mark>' : MARK;
      open = !open;
    }
    emit(to);
  };
  for (const { type, start, end } of pieces) {
    plain(start);
    if (mark && !open && start === mark.start) {
      html += MARK;
      open = true;
    }
    const fault = problems?.get(start);
    emit(end, `<span class="tok-${type}${fault ? ` fault-${fault}` : ''}">`);
    if (open && end === mark.end) {
      html += '</mark>';
      open = false;
    }
  }
  plain(text.length);
  lines.push(open ? `${html}</mark>` : html);
  return lines;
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
