// The playground's script editor: a text area drawn over a highlighted copy of its text,
// with line numbers, a marked error line, the statement of a step marked in Step mode, `#`
// comment toggling (Ctrl+/), auto-closed
// `(`, `{` and `"`, and indentation kept on Enter. Edits go through insertText so that the
// browser's undo keeps working.
//
// The colours come from the lexer's tokens, which a worker sends back after each edit (a
// round trip of a few milliseconds). Until they come, the layer shows the new text with the
// old colours carried over the edit, the edited stretch plain, so typing never waits; the
// layer's data-tokens says "current" once its colours are those of its text.
import { carryPieces, toLines } from './highlight.js';
import { grouped } from './values.js';

const INDENT = '  ';
// How many changed lines of the highlight layer are coloured in one go (see showLines()).
const LINES_AT_ONCE = 50;
const PAIRS = { '(': ')', '{': '}', '"': '"' };
const isWordChar = (c) => /[A-Za-z0-9_]/.test(c ?? '');

export class Editor {
  // root: an empty element to build the editor in; tokens: the TokenSource the colours come
  // from; onChange() is called after every edit.
  constructor(root, tokens, onChange = () => {}) {
    this.onChange = onChange;
    this.tokens = tokens;
    // The classed pieces shown, and the text they were made for or carried over to.
    this.pieces = [];
    this.piecesText = '';
    // The HTML of each line of the layer as shown, its ending included.
    this.shownLines = [];
    this.lineCount = 0;
    this.errorLine = 0;
    this.step = null;
    this.escaped = false;
    root.classList.add('editor');
    root.innerHTML = `
      <div class="editor-sheet">
        <div class="editor-gutter" aria-hidden="true"></div>
        <div class="editor-code">
          <div class="editor-error-band" hidden><span class="editor-error-column" hidden></span></div>
          <div class="editor-step-band" hidden></div>
          <pre class="editor-highlight" aria-hidden="true"></pre>
          <textarea class="editor-input" spellcheck="false" autocapitalize="off" autocomplete="off" autocorrect="off"
            wrap="off" aria-label="Script"></textarea>
        </div>
      </div>`;
    this.gutter = root.querySelector('.editor-gutter');
    this.band = root.querySelector('.editor-error-band');
    this.columnMark = root.querySelector('.editor-error-column');
    this.stepBand = root.querySelector('.editor-step-band');
    this.highlight = root.querySelector('.editor-highlight');
    this.highlight.dataset.tokens = 'current';
    this.input = root.querySelector('.editor-input');
    this.input.addEventListener('input', () => {
      this.clearError();
      this.clearStep();
      // The problems found were those of the text before the edit.
      this.problems = [];
      this.faults = null;
      this.render();
      this.onChange();
    });
    this.input.addEventListener('keydown', (event) => this.onKey(event));
    this.input.addEventListener('mousemove', (event) => {
      this.input.title = this.problemsAt(event.clientX, event.clientY).map((p) => p.message).join('\n');
    });
    this.render();
  }

  get text() {
    return this.input.value;
  }

  // Replaces the whole text as one undoable edit.
  set text(value) {
    const focused = document.activeElement === this.input;
    this.input.focus({ preventScroll: true });
    this.input.select();
    this.insert(value, 0);
    if (!focused) this.input.blur();
  }

  render() {
    const text = this.input.value;
    if (this.piecesText !== text) {
      this.pieces = carryPieces(this.pieces, this.piecesText, text);
      this.piecesText = text;
      this.highlight.dataset.tokens = 'pending';
      this.tokens.of(text).then((tokens) => {
        // An answer for a text edited since is dropped: the newer one's is on its way.
        if (tokens.script !== this.input.value) return;
        this.pieces = tokens.pieces();
        this.highlight.dataset.tokens = 'current';
        this.render();
      });
    }
    this.showLines(toLines(text, this.pieces, this.step, this.faults), text);
    const count = text.split('\n').length;
    if (count !== this.lineCount) {
      this.lineCount = count;
      let html = '';
      for (let line = 1; line <= count; line++) html += `<div>${line}</div>`;
      this.gutter.innerHTML = html;
    }
  }

  // Shows the lines of the layer (their HTML; text: the text they show), each a block of its
  // own, rebuilding only those between the first and the last that changed: an edit redraws its
  // own lines, so that the browser lays out a few lines again and not the thousands of spans of
  // a long script. Of many changed lines (a new script), LINES_AT_ONCE are coloured in one go
  // and the others shown plain, to be coloured as many a frame.
  showLines(lines, text) {
    // Each line ends with its newline, which gives an empty one its height; the last with a
    // blank instead, as in the text area. A line shown plain is noted as { plain: its text }.
    const ended = lines.map((line, i) => line + (i === lines.length - 1 ? ' ' : '\n'));
    let texts = null;
    const plainText = (i) => {
      texts ??= text.split('\n');
      return texts[i] + (i === lines.length - 1 ? ' ' : '\n');
    };
    const shown = this.shownLines;
    const same = (old, i) => shown[old] === ended[i] || (typeof shown[old] === 'object' && shown[old].plain === plainText(i));
    const shorter = Math.min(shown.length, ended.length);
    let head = 0;
    while (head < shorter && same(head, head)) head++;
    let tail = 0;
    while (tail < shorter - head && same(shown.length - 1 - tail, ended.length - 1 - tail)) tail++;
    const layer = this.highlight;
    for (let i = shown.length - tail - 1; i >= head; i--) layer.children[i].remove();
    const now = [...shown.slice(0, head)];
    const added = document.createDocumentFragment();
    let budget = LINES_AT_ONCE;
    for (let i = head; i < ended.length - tail; i++) {
      const line = added.appendChild(document.createElement('div'));
      if (budget-- > 0) {
        line.innerHTML = ended[i];
        now.push(ended[i]);
      } else {
        line.textContent = plainText(i);
        now.push({ plain: line.textContent });
      }
    }
    layer.insertBefore(added, layer.children[head] ?? null);
    now.push(...shown.slice(shown.length - tail));
    // Lines left plain before are coloured while the budget lasts, then on the next frame.
    for (let i = 0; i < now.length && budget > 0; i++) {
      if (typeof now[i] !== 'object') continue;
      layer.children[i].innerHTML = ended[i];
      now[i] = ended[i];
      budget--;
    }
    this.shownLines = now;
    if (budget <= 0 && !this.colouring && now.some((line) => typeof line === 'object')) {
      this.colouring = requestAnimationFrame(() => {
        this.colouring = 0;
        this.render();
      });
    }
  }

  // Marks line `line` (1-based) as the one an error is on, and with column (1-based, in
  // characters) the place in it; false when there is no such line.
  markError(line, column = 0) {
    this.clearError();
    const number = this.gutter.children[line - 1];
    if (!number) return false;
    this.errorLine = line;
    number.classList.add('error');
    this.band.style.setProperty('--error-index', String(line - 1));
    this.band.hidden = false;
    this.columnMark.hidden = !column;
    if (column) {
      // Where the column is drawn: tabs reach the next multiple of the tab size (4).
      const text = [...(this.input.value.split('\n')[line - 1] ?? '')].slice(0, column - 1);
      const at = text.reduce((x, c) => (c === '\t' ? x + 4 - (x % 4) : x + 1), 0);
      this.columnMark.style.setProperty('--error-column', String(at));
    }
    number.scrollIntoView({ block: 'nearest' });
    return true;
  }

  // Marks the text from offset start to end as what runs in a step, and its lines.
  markStep(start, end) {
    const text = this.input.value;
    const first = text.slice(0, start).split('\n').length;
    const last = first + (text.slice(start, end).match(/\n/g)?.length ?? 0);
    this.step = { start, end };
    this.render();
    this.markStepLines(first, last);
  }

  // Marks lines first to last (1-based) alone, when the text of a step is not known.
  markStepLines(first, last) {
    for (const number of this.gutter.querySelectorAll('.step')) number.classList.remove('step');
    for (let line = first; line <= last; line++) this.gutter.children[line - 1]?.classList.add('step');
    this.stepBand.style.setProperty('--step-index', String(first - 1));
    this.stepBand.style.setProperty('--step-lines', String(last - first + 1));
    this.stepBand.hidden = false;
    this.gutter.children[first - 1]?.scrollIntoView({ block: 'nearest' });
  }

  clearStep() {
    if (this.stepBand.hidden) return;
    for (const number of this.gutter.querySelectorAll('.step')) number.classList.remove('step');
    this.stepBand.hidden = true;
    if (this.step) {
      this.step = null;
      this.render();
    }
  }

  clearError() {
    if (!this.errorLine) return;
    this.gutter.children[this.errorLine - 1]?.classList.remove('error');
    this.band.hidden = true;
    this.errorLine = 0;
  }

  // Underlines the tokens at fault of problems (each { offset, severity, message }, offsets
  // in the text), and gives the message of the one under the pointer as the editor's tooltip;
  // an empty list takes them away.
  showProblems(problems) {
    this.problems = problems;
    this.faults = new Map();
    for (const { offset, severity } of problems) {
      if (this.faults.get(offset) !== 'error') this.faults.set(offset, severity === 'error' ? 'error' : 'warning');
    }
    this.render();
  }

  // The problems whose token lies under the pointer at (x, y) in the viewport.
  problemsAt(x, y) {
    if (!this.problems?.length) return [];
    const box = this.input.getBoundingClientRect();
    const style = getComputedStyle(this.input);
    const lineHeight = parseFloat(style.lineHeight);
    if (!this.charWidth) {
      const probe = this.highlight.appendChild(document.createElement('span'));
      probe.textContent = 'x'.repeat(20);
      this.charWidth = probe.getBoundingClientRect().width / 20;
      probe.remove();
    }
    const line = Math.floor((y - box.top - parseFloat(style.paddingTop) + this.input.scrollTop) / lineHeight);
    const column = Math.floor((x - box.left - parseFloat(style.paddingLeft) + this.input.scrollLeft) / this.charWidth);
    const text = this.input.value;
    let start = 0;
    for (let i = 0; i < line; i++) {
      start = text.indexOf('\n', start) + 1;
      if (start === 0) return [];
    }
    const offset = start + column;
    const piece = this.pieces.find((p) => p.start <= offset && offset < p.end);
    return piece ? this.problems.filter((problem) => problem.offset === piece.start) : [];
  }

  // Replaces the text from start to end with `text`, as typing would (it can be undone).
  replaceRange(start, end, text) {
    this.input.focus();
    this.input.setSelectionRange(start, end);
    this.insert(text);
  }

  // Shows beside each line number how many times the line has run (runs: a Map from line to
  // count, or null to show none), grouped by thousands as the page's words write counts; lines
  // run more than once stand out.
  showRunCounts(runs) {
    for (const [index, number] of [...this.gutter.children].entries()) {
      const count = runs?.get(index + 1);
      if (count) number.dataset.runs = grouped(count);
      else delete number.dataset.runs;
      number.classList.toggle('repeated', count > 1);
    }
  }

  // Replaces the selection with `text`, then selects [start, end) counted from where the
  // inserted text begins (by default the caret goes after it).
  insert(text, start = text.length, end = start) {
    const input = this.input;
    const at = input.selectionStart;
    if (!document.execCommand('insertText', false, text)) {
      input.setRangeText(text, input.selectionStart, input.selectionEnd, 'end');
      input.dispatchEvent(new Event('input'));
    }
    input.setSelectionRange(at + start, at + end);
  }

  onKey(event) {
    if (event.isComposing) return;
    const mod = event.ctrlKey || event.metaKey;
    const handled = mod
      ? event.key === '/' && !event.altKey && (this.toggleComment(), true)
      : !event.altKey && this.onPlainKey(event);
    this.escaped = event.key === 'Escape';
    if (handled) event.preventDefault();
  }

  // Returns true when the key was handled here.
  onPlainKey(event) {
    const input = this.input;
    const { selectionStart: start, selectionEnd: end, value } = input;
    const before = value[start - 1];
    const after = value[end];
    const key = event.key;
    if (key === 'Tab') {
      // Escape then Tab leaves the editor, so keyboard users are not trapped in it.
      if (this.escaped) return false;
      event.shiftKey ? this.outdent() : this.insert(INDENT);
      return true;
    }
    if (key === 'Enter') {
      const lineStart = value.lastIndexOf('\n', start - 1) + 1;
      const indent = /^[ \t]*/.exec(value.slice(lineStart, start))[0];
      if (before === '{' && start === end) {
        const inner = indent + INDENT;
        const tail = after === '}' ? '\n' + indent : '';
        this.insert('\n' + inner + tail, 1 + inner.length);
      } else {
        this.insert('\n' + indent);
      }
      return true;
    }
    if (key === 'Backspace' && start === end && start > 0 && PAIRS[before] === after && after !== undefined) {
      input.setSelectionRange(start - 1, start + 1);
      this.insert('');
      return true;
    }
    if ((key === ')' || key === '}' || (key === '"' && this.closesString(start))) && start === end && after === key) {
      input.setSelectionRange(start + 1, start + 1);
      return true;
    }
    if (PAIRS[key]) {
      const close = PAIRS[key];
      if (start !== end) {
        const selected = value.slice(start, end);
        this.insert(key + selected + close, 1, 1 + selected.length);
        return true;
      }
      // No pair before a word, nor a second quote after a word or a backslash.
      if (isWordChar(after) || (key === '"' && (isWordChar(before) || before === '\\'))) return false;
      this.insert(key + close, 1);
      return true;
    }
    return false;
  }

  // True when the character at offset `at` is the closing quote of a string literal, as the
  // colours shown say.
  closesString(at) {
    return this.pieces.some((piece) => piece.type === 'string' && piece.start < at && piece.end === at + 1);
  }

  // The whole lines the selection touches: [start, end) offsets in the text.
  selectedLines() {
    const { selectionStart: start, selectionEnd: end, value } = this.input;
    // A selection that ends at the start of a line does not take that line in.
    const last = end > start && value[end - 1] === '\n' ? end - 1 : end;
    const lineStart = value.lastIndexOf('\n', start - 1) + 1;
    const newline = value.indexOf('\n', last);
    return [lineStart, newline < 0 ? value.length : newline];
  }

  // Rewrites the selected lines with edit(lines) as one undoable edit. A selection then covers
  // the lines; a caret stays where it was on its line.
  editLines(edit) {
    const { selectionStart: caret, selectionEnd: caretEnd } = this.input;
    const [start, end] = this.selectedLines();
    const block = this.input.value.slice(start, end);
    const replaced = edit(block.split('\n')).join('\n');
    if (replaced === block) return;
    this.input.setSelectionRange(start, end);
    if (caret === caretEnd) {
      this.insert(replaced, Math.max(0, caret - start + replaced.length - block.length));
    } else {
      this.insert(replaced, 0, replaced.length);
    }
  }

  // Comments the selected lines out with "# ", or uncomments them when all are comments.
  toggleComment() {
    this.editLines((lines) => {
      const code = lines.filter((line) => line.trim() !== '');
      if (code.length > 0 && code.every((line) => /^\s*#/.test(line))) {
        return lines.map((line) => line.replace(/^(\s*)# ?/, '$1'));
      }
      if (code.length === 0) return lines.map((line) => line + '# ');
      const column = Math.min(...code.map((line) => /^\s*/.exec(line)[0].length));
      return lines.map((line) => (line.trim() === '' ? line : line.slice(0, column) + '# ' + line.slice(column)));
    });
  }

  outdent() {
    this.editLines((lines) => lines.map((line) => line.replace(/^( {1,2}|\t)/, '')));
  }
}
