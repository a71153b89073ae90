// The editor's highlighting: the tokens the checker's worker hands the page (tokens.js, from the
// interpreter's own lexer) against ulvane's lexical rules, what counts as a keyword, a string, a
// number, a comment, an operator, a character the lexer refuses, and when a first line is the
// `sg<...>` header directive; then the HTML the layer is made of, line by line, and colours
// carried over an edit until the new tokens come.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { carryPieces, toLines } from '../page/highlight.js';
import { withPlayground } from './support.mjs';

// The layer's HTML as one string.
const toHtml = (text, pieces, mark, problems) => toLines(text, pieces, mark, problems).join('\n');

describe('highlighter', () => {
  const session = withPlayground();

  // The script's tokens as the page gets them: { pieces, tokens, directive }, tokens with
  // their text.
  const lexed = (text) => session.page.evaluate(async (text) => {
    const { TokenSource } = await import('./tokens.js');
    window.testTokens ??= new TokenSource();
    const tokens = await window.testTokens.of(text);
    return {
      pieces: tokens.pieces(),
      tokens: tokens.list.map((token, i) => ({ ...token, text: tokens.text(i) })),
      directive: tokens.directive,
      editorLines: [1, 2, 3, 4].map((line) => tokens.editorLine(line)),
    };
  }, text);
  // The classed pieces of the text, as [type, text] pairs.
  const pieces = async (text) => (await lexed(text)).pieces.map((p) => [p.type, text.slice(p.start, p.end)]);

  test('pieces are in order and apart, and what lies between them is blanks', async () => {
    const text = 'sg<nel>\n# c\nvar x = "a\\"b" + 1.5;\n\tif (x != 2 && !x || x) { print(x, "nel"); }\n@ $\n"open';
    let at = 0;
    for (const piece of (await lexed(text)).pieces) {
      assert.match(text.slice(at, piece.start), /^[ \t\r\n]*$/);
      assert.ok(piece.end > piece.start);
      at = piece.end;
    }
    assert.equal(at, text.length);
  });

  test('keywords and reserved words are whole words only', async () => {
    assert.deepEqual(await pieces('print var if while function return printx _if While else'), [
      ['keyword', 'print'], ['keyword', 'var'], ['keyword', 'if'], ['keyword', 'while'],
      ['reserved', 'function'], ['reserved', 'return'],
      ['identifier', 'printx'], ['identifier', '_if'], ['identifier', 'While'], ['identifier', 'else'],
    ]);
  });

  test('words and numbers split after 63 characters, as the lexer splits them', async () => {
    const long = 'a'.repeat(63);
    assert.deepEqual(await pieces(long + 'print'), [['identifier', long], ['keyword', 'print']]);
    const digits = '1'.repeat(63);
    assert.deepEqual(await pieces(digits + '2'), [['number', digits], ['number', '2']]);
  });

  test('numbers take at most one point, and a point starts one only before a digit', async () => {
    assert.deepEqual(await pieces('1.2.3 .5 7. x.'), [
      ['number', '1.2'], ['number', '.3'], ['number', '.5'], ['number', '7.'],
      ['identifier', 'x'], ['invalid', '.'],
    ]);
  });

  test('strings keep escaped quotes and may run over lines; an unclosed one is marked', async () => {
    assert.deepEqual(await pieces('"a\\"b # not a comment" x'), [['string', '"a\\"b # not a comment"'], ['identifier', 'x']]);
    assert.deepEqual(await pieces('"two\nlines"'), [['string', '"two\nlines"']]);
    assert.deepEqual(await pieces('"ends in a backslash\\"'), [['invalid', '"ends in a backslash\\"']]);
    assert.deepEqual(await pieces('print("open);'), [['keyword', 'print'], ['operator', '('], ['invalid', '"open);']]);
    // The lexer takes the rest of the text into the open literal: nothing after it is a token.
    assert.deepEqual(await pieces('x "open\n# not a comment\ny'), [['identifier', 'x'], ['invalid', '"open\n# not a comment\ny']]);
  });

  test('a string literal longer than 1023 bytes counts as unterminated', async () => {
    assert.deepEqual((await pieces(`"${'x'.repeat(1023)}"`)).map(([type]) => type), ['string']);
    assert.equal((await pieces(`"${'x'.repeat(1024)}"`))[0][0], 'invalid');
    // The limit counts UTF-8 bytes: 512 two-byte letters are 1024 bytes.
    assert.equal((await pieces(`"${'é'.repeat(511)}"`))[0][0], 'string');
    assert.equal((await pieces(`"${'é'.repeat(512)}"`))[0][0], 'invalid');
  });

  test('comments run to the end of the line', async () => {
    assert.deepEqual(await pieces('x # y "z"\nprint # a\n# b\n'), [
      ['identifier', 'x'], ['comment', '# y "z"'], ['keyword', 'print'], ['comment', '# a'], ['comment', '# b'],
    ]);
  });

  test('two-character operators win over one-character ones; lone & and | are refused', async () => {
    assert.deepEqual((await pieces('==!=&&||=!<>+-*/(){},;')).map(([, t]) => t),
      ['==', '!=', '&&', '||', '=', '!', '<', '>', '+', '-', '*', '/', '(', ')', '{', '}', ',', ';']);
    assert.deepEqual(await pieces('a & b | é 😀 c'), [
      ['identifier', 'a'], ['invalid', '&'], ['identifier', 'b'], ['invalid', '|'], ['invalid', 'é'], ['invalid', '😀'],
      ['identifier', 'c'],
    ]);
  });

  test('offsets are the editor\'s, in UTF-16 code units, past characters of several bytes', async () => {
    const text = '# é 😀\nvar s = "ü😀";\nprint(s);';
    const { tokens } = await lexed(text);
    for (const token of tokens) assert.equal(text.slice(token.start, token.end), token.text);
    assert.deepEqual(tokens.map((t) => t.text), ['var', 's', '=', '"ü😀"', ';', 'print', '(', 's', ')', ';']);
  });

  test('the directive is found only before any code or empty line', async () => {
    const directive = async (text) => (await lexed(text)).directive?.start ?? -1;
    assert.equal(await directive('sg<nel>\nprint(1);'), 0);
    assert.equal(await directive('  # a comment\n\t sg<nel>'), 16);
    assert.equal(await directive('#!/usr/bin/env ulvane\nsg<>'), 22);
    assert.equal(await directive('\nsg<nel>'), -1, 'an empty line ends the header');
    assert.equal(await directive('print(1);\nsg<nel>'), -1);
    assert.equal(await directive('# only a comment'), -1);
    assert.equal(await directive('sg <nel>'), -1);
  });

  test('the directive line is one piece, code after it on the line included', async () => {
    assert.deepEqual(await pieces('# c\nsg<nel> print(1);\nprint(2);'), [
      ['comment', '# c'], ['directive', 'sg<nel> print(1);'],
      ['keyword', 'print'], ['operator', '('], ['number', '2'], ['operator', ')'], ['operator', ';'],
    ]);
    assert.deepEqual((await pieces('x;\nsg<nel>')).slice(2).map(([type]) => type), ['identifier', 'operator', 'identifier', 'operator'],
      'sg<nel> after code is ordinary text');
  });

  test('tokens are the lexer\'s, with their brackets paired: no blanks, comments or directive line', async () => {
    const text = '# note\nsg<nel>\nvar s = "a b"; # after\nif (s != 2.5) {x=(1);}\n)';
    const { tokens } = await lexed(text);
    assert.deepEqual(tokens.map((t) => t.text), [
      'var', 's', '=', '"a b"', ';', 'if', '(', 's', '!=', '2.5', ')', '{', 'x', '=', '(', '1', ')', ';', '}', ')',
    ]);
    const pairs = tokens.flatMap((t, i) => (t.partner > i ? [[t.text, tokens[t.partner].text, t.partner - i]] : []));
    assert.deepEqual(pairs, [['(', ')', 4], ['{', '}', 7], ['(', ')', 2]]);
    assert.equal(tokens.at(-1).partner, -1, 'a bracket nothing opens has no partner');
    // Lines as the lexer counts them, which leave out the directive's, and as the editor shows them.
    assert.deepEqual([tokens[0].line, tokens[0].row], [2, 3]);
    assert.deepEqual([tokens.at(-1).line, tokens.at(-1).row], [4, 5]);
  });

  test('a line an error names is the editor\'s line past the directive and strings over lines', async () => {
    // Lexer lines 1 to 4 of each script, as the editor numbers them.
    assert.deepEqual((await lexed('x;\ny;\n\nz;')).editorLines, [1, 2, 3, 4]);
    assert.deepEqual((await lexed('# c\nsg<nel>\nx;\ny;')).editorLines, [2, 3, 4, 5]);
    assert.deepEqual((await lexed('print("a\nb\nc");\nx;\ny;\nz;')).editorLines, [1, 4, 5, 6]);
    // An unterminated literal is named at the line it opens on.
    assert.deepEqual((await lexed('x;\ny; "open\n\n\n')).editorLines.slice(0, 2), [1, 2]);
  });

  test('text past a full table of tokens is left plain', async () => {
    // The lexer keeps the last slot for the end token: the 4,096th token and all after it are cut.
    const text = 'x;'.repeat(2047) + 'y ; # z';
    const { pieces: shown, tokens } = await lexed(text);
    assert.equal(tokens.length, 4095);
    assert.equal(shown.at(-1).end, text.indexOf(' ;'), 'nothing past the last token is classed');
  });

  test('HTML comes line by line, with pieces and a mark over several lines cut at each line\'s end', async () => {
    const text = 'x = "a\n\nb";\nprint(x);';
    const lines = toLines(text, (await lexed(text)).pieces, { start: 0, end: text.indexOf(';') + 1 });
    assert.deepEqual(lines, [
      '<mark class="editor-step"><span class="tok-identifier">x</span> <span class="tok-operator">=</span> <span class="tok-string">"a</span></mark>',
      '<mark class="editor-step"></mark>',
      '<mark class="editor-step"><span class="tok-string">b"</span><span class="tok-operator">;</span></mark>',
      '<span class="tok-keyword">print</span><span class="tok-operator">(</span><span class="tok-identifier">x</span>'
        + '<span class="tok-operator">)</span><span class="tok-operator">;</span>',
    ]);
  });

  test('HTML keeps the text and escapes markup', async () => {
    const text = 'print("<b>&");';
    assert.equal(toHtml(text, (await lexed(text)).pieces), '<span class="tok-keyword">print</span><span class="tok-operator">(</span>'
      + '<span class="tok-string">"&lt;b&gt;&amp;"</span><span class="tok-operator">)</span><span class="tok-operator">;</span>');
  });

  test('a mark wraps the pieces from its start to its end, blanks between them included', async () => {
    const text = 'var x = 1;\nprint(x);';
    const { pieces: all } = await lexed(text);
    const [start, end] = [text.indexOf('print'), text.length];
    const html = toHtml(text, all, { start, end });
    const before = all.filter((p) => p.end <= start);
    const after = all.filter((p) => p.start >= start).map((p) => ({ ...p, start: p.start - start, end: p.end - start }));
    assert.equal(html, toHtml(text.slice(0, start), before) + '<mark class="editor-step">' + toHtml(text.slice(start), after) + '</mark>');
    const inner = toHtml(text, all, { start: text.indexOf('x'), end: text.indexOf(' =') });
    assert.match(inner, /^<span class="tok-keyword">var<\/span> <mark class="editor-step"><span class="tok-identifier">x<\/span><\/mark> /);
  });

  test('until the new tokens come, colours stay with their text and the edited stretch is plain', () => {
    const before = 'var a = "xy"; b = 1;';
    const pieces = [
      { type: 'keyword', start: 0, end: 3 }, { type: 'identifier', start: 4, end: 5 }, { type: 'operator', start: 6, end: 7 },
      { type: 'string', start: 8, end: 12 }, { type: 'operator', start: 12, end: 13 }, { type: 'identifier', start: 14, end: 15 },
      { type: 'operator', start: 16, end: 17 }, { type: 'number', start: 18, end: 19 }, { type: 'operator', start: 19, end: 20 },
    ];
    const shown = (text, carried) => carried.map((p) => [p.type, text.slice(p.start, p.end)]);
    // Typed inside a literal: it grows; the pieces after it move.
    const typed = 'var a = "xzy"; b = 1;';
    assert.deepEqual(shown(typed, carryPieces(pieces, before, typed)), [
      ['keyword', 'var'], ['identifier', 'a'], ['operator', '='], ['string', '"xzy"'], ['operator', ';'],
      ['identifier', 'b'], ['operator', '='], ['number', '1'], ['operator', ';'],
    ]);
    // A name retyped: the pieces it cuts into are dropped, the rest keep their colours.
    const renamed = 'var abc = "xy"; b = 1;';
    assert.deepEqual(shown(renamed, carryPieces(pieces, before, renamed)).slice(0, 3),
      [['keyword', 'var'], ['operator', '='], ['string', '"xy"']]);
    // A newline typed inside a literal may change what it is: it goes plain.
    const broken = 'var a = "x\ny"; b = 1;';
    assert.equal(carryPieces(pieces, before, broken).some((p) => p.type === 'string'), false);
  });
});
