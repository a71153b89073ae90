// The script's tokens, as the interpreter's own lexer makes them: the checker's WebAssembly
// build lexes the script in a worker (checker.js, ulvane_tokens() in src/check/web.cpp) and
// hands back each token's place in the editor's text, its type, its line and its bracket
// partner, the characters the lexer rejects, and where the header directive stands. The
// highlighting, Step mode and its narration all read these; the page has no lexer of its own.

// The class of each token type, in the order of the lexer's TokenType (src/lexer/lexer.h),
// whose numbers are fixed: the end token, names, strings, numbers, the four keywords, the two
// reserved words, then the eighteen operators and punctuation.
const KINDS = ['end', 'identifier', 'string', 'number', 'keyword', 'keyword', 'keyword', 'keyword', 'reserved', 'reserved'];
const kindOf = (type) => KINDS[type] ?? 'operator';

// The numbers in the array's head, and per token and per fault (see ulvane_tokens()).
const HEAD = 6;
const PER_TOKEN = 6;
const PER_FAULT = 4;

export class Tokens {
  // script: the text lexed; ints: ulvane_tokens()'s array for it.
  constructor(script, ints) {
    this.script = script;
    const count = ints[1];
    const faults = ints[2];
    this.directive = ints[3] >= 0 ? { start: ints[3], end: ints[4] } : null;
    this.cut = ints[5] >= 0 ? ints[5] : null;
    // Every token but the end token, so that indices are the record's; the end token apart.
    const all = [];
    for (let i = 0, at = HEAD; i < count; i++, at += PER_TOKEN) {
      all.push({ start: ints[at], end: ints[at + 1], type: kindOf(ints[at + 2]), line: ints[at + 3], partner: ints[at + 4], row: ints[at + 5] });
    }
    this.end = all.pop();
    this.list = all;
    this.faults = [];
    for (let i = 0, at = HEAD + count * PER_TOKEN; i < faults; i++, at += PER_FAULT) {
      this.faults.push({ start: ints[at], end: ints[at + 1], line: ints[at + 2], row: ints[at + 3] });
    }
    this.covered = null;
  }

  get length() {
    return this.list.length;
  }

  // The text of token i as written (a string literal with its quotes).
  text(i) {
    return this.script.slice(this.list[i].start, this.list[i].end);
  }

  // The line of the editor's text that a line the lexer counted names, as error messages and
  // the record give them. The two differ after the directive's line, which the interpreter
  // removes before it lexes, and after a string literal that runs over lines, whose newlines
  // the lexer does not count. The first token or fault the lexer found on that line or after
  // it tells by how much: nothing but blanks and comments lies between the start of the line
  // and it.
  editorLine(line) {
    let site = this.end;
    for (const candidate of [this.list.find((t) => t.line >= line), this.faults.find((f) => f.line >= line)]) {
      if (candidate && candidate.start < site.start) site = candidate;
    }
    return line + site.row - site.line;
  }

  // The classed pieces of the text, in order, that highlighting colours: the tokens by their
  // type, the lexer's faults as 'invalid', the directive line, and comments. The rest is
  // blanks, and text past a cut (a full table) is left plain.
  pieces() {
    if (this.covered) return this.covered;
    const { script } = this;
    const marked = [...this.list, ...this.faults.map((f) => ({ ...f, type: 'invalid' }))];
    if (this.directive) marked.push({ ...this.directive, type: 'directive' });
    marked.sort((a, b) => a.start - b.start);
    const limit = this.cut ?? script.length;
    const pieces = [];
    let at = 0;
    for (const piece of [...marked, { start: limit, end: limit, type: null }]) {
      // The lexer passes over blanks and comments alone between tokens (the directive line,
      // removed before lexing, aside): in such a gap, a "#" starts a comment that runs to the
      // end of its line, and the rest is blanks.
      while (at < piece.start) {
        const hash = script.indexOf('#', at);
        if (hash < 0 || hash >= piece.start) break;
        const newline = script.indexOf('\n', hash);
        at = newline < 0 || newline > piece.start ? piece.start : newline;
        pieces.push({ type: 'comment', start: hash, end: at });
      }
      if (piece.type && piece.end > piece.start) pieces.push({ type: piece.type, start: piece.start, end: piece.end });
      at = Math.max(at, piece.end);
    }
    this.covered = pieces;
    return pieces;
  }
}

// Asks the checker's worker for the tokens of scripts, and keeps the answers for the few most
// recent ones, so that the highlighting, a run and Step mode of the same text share one.
export class TokenSource {
  constructor(url = 'checker.js') {
    this.worker = new Worker(url);
    this.asked = 0;
    this.waiting = new Map();
    this.kept = new Map();
    this.worker.onmessage = ({ data: { id, tokens } }) => {
      const waiting = this.waiting.get(id);
      this.waiting.delete(id);
      if (waiting) waiting.resolve(new Tokens(waiting.script, tokens));
    };
  }

  // A promise of the Tokens of script.
  of(script) {
    let answer = this.kept.get(script);
    if (answer) {
      // The most recently asked stays longest.
      this.kept.delete(script);
    } else {
      const id = ++this.asked;
      answer = new Promise((resolve) => this.waiting.set(id, { script, resolve }));
      this.worker.postMessage({ id, script, tokens: true });
    }
    this.kept.set(script, answer);
    while (this.kept.size > 4) this.kept.delete(this.kept.keys().next().value);
    return answer;
  }
}
