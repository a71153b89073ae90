// The web playground in headless Chromium: the page runs the WebAssembly build of the
// interpreter and must show what the native binary prints, mark error lines, survive endless
// loops, restore shared links, edit like the language's editor and work offline.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  buildDir, checkNative, editorText, finishedRun, frames, launch, openPlayground, pageDir, repoDir, run, runNative, serve, setScript,
  withPlayground,
} from './support.mjs';

const RUNNING = 'body.running';
// axe-core, the accessibility checker, from the locked npm packages.
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const stdoutText = (page) => page.textContent('#stdout');
// Screenshots of the page, for a person to look at: ULVANE_SHOTS names their folder.
const shotsDir = process.env.ULVANE_SHOTS ?? join(buildDir, 'web-screenshots');
mkdirSync(shotsDir, { recursive: true });

describe('the web playground', () => {
  const session = withPlayground();

  test('every example prints what the native binary prints', async () => {
    const { page } = session;
    const names = readdirSync(join(repoDir, 'examples')).filter((name) => name.endsWith('.ulv')).sort();
    const menu = await page.$$eval('#examples option:not([disabled])', (options) => options.map((o) => o.value));
    assert.deepEqual(menu, names, 'the menu lists examples/*.ulv');
    for (const name of names) {
      const text = readFileSync(join(repoDir, 'examples', name), 'utf8');
      await page.selectOption('#examples', name);
      assert.equal(await editorText(page), text, `${name} is loaded into the editor`);
      const native = runNative(text);
      assert.deepEqual(await run(page), {
        stdout: native.stdout,
        stderr: native.stderr,
        status: `exit status ${native.status}`,
      }, name);
    }
  });

  test('an error shows the command line message and marks the place of the mistake', async () => {
    const { page } = session;
    // Script, the line marked and what the note says once the checker has found the same
    // error: its line and column. The message names the line of the last token read, and
    // does not count a header directive's line.
    const cases = [
      ['var a = 1;\nprint(a);\nprint("before");\nprint(b);\nprint("never");\n', '4',
        'The error is on line 4, column 7 of the script.'],
      ['sg<nel>\nprint("no newline");\nvar x = 1 / 0;\n', '3',
        'The error is on line 3, column 13 of the script. The message names line 2: it does not count the header line.'],
      ['# first\n  sg<nel>\nprint(z);\n', '3',
        'The error is on line 3, column 7 of the script. The message names line 2: it does not count the header line.'],
      // An error before any token is taken names the line the script ends on.
      ['sg<nel>\nx 5\n', '2', 'The error is on line 2, column 1 of the script. The message names line 2 ' +
        '(line 3 here: it does not count the header line), where the script ends: the interpreter had not taken a token yet.'],
      ['x 5\n', '1', 'The error is on line 1, column 1 of the script. The message names line 2, where the script ends: ' +
        'the interpreter had not taken a token yet.'],
      ['print("unclosed);\n', '1', 'The error is on line 1, column 7 of the script.'],
      ['var x = 0;\nx == 1;\nprint(x);', '2',
        'The error is on line 2, column 1 of the script. The message names line 1, the line of the last token the interpreter took.'],
      // A body run to its end: its "}" is the last token taken.
      ['var x = 1;\nif (x) {\n  print(x);\n}\n\nx == 1;\n', '6',
        'The error is on line 6, column 1 of the script. The message names line 4, the line of the last token the interpreter took.'],
      // A token missing after something is placed right after it, on the line the message
      // names, though the interpreter found the next token on a later line or the end.
      ['var a = 1;\nvar b = 2;\nvar p = 0\n\nwhile (a < 2) {\n  a = a + 1;\n}\n', '3', 'The error is on line 3, column 10 of the script.'],
      ['print(1)\n\n\n', '1', 'The error is on line 1, column 9 of the script.'],
      // A place after the script's last character (an expression missing at its very end) is
      // marked just after that character.
      ['var x =\n\n\n', '1', 'The error is on line 1, column 8 of the script.'],
      // The lexer does not count the newlines inside a string literal.
      ['print("two\nlines");\nprint(y);\n', '3',
        'The error is on line 3, column 7 of the script. The message names line 2: it does not count the newlines inside a string.'],
    ];
    for (const [script, marked, note] of cases) {
      await setScript(page, script);
      assert.equal(await page.inputValue('#examples'), '', 'an edited script is no longer the example');
      const native = runNative(script);
      assert.equal(native.status, 1);
      const shown = await run(page);
      assert.deepEqual(shown, { stdout: native.stdout, stderr: native.stderr, status: 'exit status 1' }, script);
      // The checker's answer comes after the run's end.
      await page.waitForSelector('#explain[data-checked]', { state: 'attached' });
      await page.waitForSelector('.editor-gutter .error');
      assert.deepEqual(await page.$$eval('.editor-gutter .error', (marks) => marks.map((m) => m.textContent)), [marked],
        script);
      // Not by colour alone: a sign before the number, and the line named in words.
      assert.notEqual(await page.$eval('.editor-gutter .error', (m) => getComputedStyle(m, '::before').content), 'none');
      assert.equal(await page.textContent('#error-note'), note);
      // The column is marked under its character, in the editor's own font.
      const column = Number(/column (\d+)/.exec(note)[1]);
      const [mark, character] = await page.evaluate((at) => {
        const box = (e) => e.getBoundingClientRect();
        const probe = document.querySelector('.editor-highlight').appendChild(document.createElement('span'));
        probe.textContent = 'x'.repeat(at);
        const width = box(probe).width / at;
        probe.remove();
        return [box(document.querySelector('.editor-error-column')).left,
          box(document.querySelector('.editor-input')).left + parseFloat(getComputedStyle(document.querySelector('.editor-input')).paddingLeft) + (at - 1) * width];
      }, column);
      assert.ok(Math.abs(mark - character) < 1, `${script}: column ${column} at ${mark}, its character at ${character}`);
      // The Problems list names the same place for the error.
      const place = `line ${marked}, column ${column}: ${native.stderr.replace(/^\[Error at line -?\d+\] /, '').trim()}`;
      await page.waitForFunction((said) => [...document.querySelectorAll('#problems-list li')].some((li) => li.textContent.includes(said)), place);
      // Announced: the ending, the output, the message, then what it means and how to fix it.
      const announced = await page.textContent('#announce');
      const ending = `Finished, exit status 1. ${
        native.stdout ? `Output: ${native.stdout.split('\n').filter((l) => l).join('. ')}.` : 'No output.'} ${native.stderr.trim()} `;
      assert.equal(announced.slice(0, ending.length), ending);
      assert.match(announced.slice(ending.length), /How to fix it: /);
      assert.equal(await page.isVisible('.editor-error-band'), true);
      if (script.includes('x == 1;')) await page.screenshot({ path: join(shotsDir, 'error-place.png') });
    }
    // Editing the script takes the mark away; a run without an error leaves none.
    await page.type('.editor-input', ' ');
    assert.equal(await page.$('.editor-gutter .error'), null);
    assert.equal(await page.isVisible('#error-note'), false);
    await setScript(page, 'print("fine");\n');
    assert.equal((await run(page)).status, 'exit status 0');
    assert.equal(await page.$('.editor-gutter .error'), null);
  });

  test('a line of output an error cut short says so, after a run and in Step mode', async () => {
    const { page } = session;
    // The print wrote its first arguments before it reached the "+" it cannot take.
    const script = 'var a = 1;\nprint("a + b =", a + b);\n';
    const native = runNative(script);
    assert.equal(native.stdout, 'a + b = 1');
    await setScript(page, script);
    assert.deepEqual(await run(page), { stdout: native.stdout, stderr: native.stderr, status: 'exit status 1' });
    assert.equal(await page.isVisible('#cut-note'), true);
    assert.equal(await page.textContent('#cut-note'), 'The line above stops where the error came: its print did not finish.');
    // It lies between the cut line and the error, and the line ends in a mark drawn after it.
    const order = await page.$$eval('#output > :not([hidden])', (parts) => parts.map((p) => p.id));
    assert.deepEqual(order, ['stdout', 'cut-note', 'stderr']);
    assert.equal(await page.$eval('#stdout > div:last-child', (line) => getComputedStyle(line, '::after').borderLeftStyle), 'solid');
    assert.match(await page.textContent('#announce'), /Output: a \+ b = 1\. The last line of output stops where the error came\. \[Error/);
    await page.screenshot({ path: join(shotsDir, 'cut-short.png') });
    // Step mode's last step shows the same output, and says so too; earlier steps do not.
    await page.click('#step');
    await page.waitForSelector('#stepper:not([hidden])');
    await page.click('#step-last');
    assert.equal(await page.isVisible('#cut-note'), true);
    await page.click('#step-first');
    assert.equal(await page.isVisible('#cut-note'), false);
    await page.keyboard.press('Escape');
    // Where print writes no newline (the header directive) the output's end tells nothing,
    // and a whole line printed before the error is not cut short.
    for (const other of ['sg<nel>\nprint("a");\nprint(b);\n', 'print("a");\nprint(b);\n']) {
      await setScript(page, other);
      assert.equal((await run(page)).status, 'exit status 1');
      assert.equal(await page.isVisible('#cut-note'), false, other);
      assert.equal(await page.$eval('#output', (box) => box.classList.contains('cut-short')), false, other);
    }
  });

  test('the first number of the output in exponent form is read out beside it, from its printed digits', async () => {
    const { page } = session;
    const cases = [
      ['var x = 1157625;\nprint(x);\nvar y = 2000000;\nprint(y);\n', '1.15762e+06\n2e+06\n',
        'In the output, 1.15762e+06 means 1.15762 × 10⁶, about 1,157,620.'],
      ['var t = 0.0000123;\nprint("t is", t);\n', 't is 1.23e-05\n', 'In the output, 1.23e-05 means 1.23 × 10⁻⁵, about 0.0000123.'],
      ['var n = -2500000;\nprint(n);\n', '-2.5e+06\n', 'In the output, -2.5e+06 means -2.5 × 10⁶, about -2,500,000.'],
      [`var h = 1${'0'.repeat(62)};\nprint(h);\nprint(z);\n`, '1e+62\n',
        'In the output, 1e+62 means 1 × 10⁶², a number with 63 digits before the point.'],
      ['print(999999);\n', '999999\n', null],
    ];
    for (const [script, printed, said] of cases) {
      assert.equal(runNative(script).stdout, printed);
      await setScript(page, script);
      await run(page);
      assert.equal(await page.isVisible('#number-note'), said !== null, script);
      if (said === null) continue;
      assert.equal(await page.textContent('#number-note'), said);
      assert.ok((await page.textContent('#announce')).includes(said), 'announced with the run\'s end');
    }
  });

  test('output appears while the script runs, without waiting for a newline, and Stop keeps it', async () => {
    const { page } = session;
    await setScript(page, 'sg<nel>\nprint("waiting", 1);\nwhile (1) { }\n');
    await page.click('#run');
    await page.waitForFunction(() => document.getElementById('stdout').textContent === 'waiting 1');
    assert.equal(await page.isVisible(RUNNING), true, 'the script is still running');
    await page.click('#stop');
    assert.deepEqual(await finishedRun(page), { stdout: 'waiting 1', stderr: '', status: 'Stopped' });
    assert.equal(await page.isDisabled('#stop'), true);

    // A burst of prints before a silent endless loop shows in full, none of it held back.
    await setScript(page, 'var i = 1;\nwhile (i < 2001) { print("line", i); i = i + 1; }\nwhile (1) { }\n');
    await page.click('#run');
    await page.waitForFunction(() => document.getElementById('stdout').textContent.endsWith('line 2000\n'));
    assert.equal(await page.isVisible(RUNNING), true);
    await page.click('#stop');
    const burst = await finishedRun(page);
    assert.equal(burst.stdout, Array.from({ length: 2000 }, (_, i) => `line ${i + 1}\n`).join(''));
  });

  test('Stop ends an endless printing loop and the page stays responsive', async () => {
    const { page } = session;
    // The counter wraps before it reaches the numbers that print in exponent form.
    await setScript(page, 'var i = 0;\nwhile (1) {\n  print(i);\n  i = i + 1;\n  if (i > 99999) { i = 0; }\n}\n');
    await page.click('#run');
    await page.waitForFunction(() => document.getElementById('stdout').textContent.length > 20000);
    await page.click('#stop');
    const stopped = await finishedRun(page);
    assert.equal(stopped.status, 'Stopped');
    // What is shown is a run of whole lines counting up, none lost or reordered on the way.
    const lines = stopped.stdout.split('\n');
    assert.equal(lines.pop(), '', 'the output ends with a whole line');
    assert.ok(lines.length > 1000);
    lines.forEach((line, i) => {
      if (i > 0) assert.equal(Number(line), (Number(lines[i - 1]) + 1) % 100000, `line ${i}`);
    });
    // The output does not grow once stopped, and the next script runs.
    const length = (await stdoutText(page)).length;
    await frames(page);
    assert.equal((await stdoutText(page)).length, length);
    await setScript(page, 'print("after the loop");\n');
    assert.deepEqual(await run(page), { stdout: 'after the loop\n', stderr: '', status: 'exit status 0' });
  });

  test('Stop after Run names the loop the run was in, and why it never ends when the checker knows', async () => {
    const { page } = session;
    // Script, the lines printed before Stop, and what the page says. The loops print, so that
    // by the time the lines show, the worker has said where the run is (it does so before).
    const cases = [
      ['var i = 0;\nvar j = 0;\nwhile (i < 3) {\n  print(j);\n  j = j + 1;\n}\n',
        'Stopped in the loop on line 3, while (i < 3). It never ends: no variable this loop\'s condition reads is changed in ' +
        'its body: once started, the loop never ends.'],
      // An inner loop whose variable changes, but never so that it ends: named, with no reason.
      ['var n = 1;\nvar k = 0;\nwhile (n > 0) {\n  k = 0;\n  while (k > -1) {\n    print(k);\n    k = k + 1;\n  }\n  n = n + 1;\n}\n',
        'Stopped in the loop on line 5, while (k > -1).'],
    ];
    for (const [script, said] of cases) {
      await setScript(page, script);
      await page.click('#run');
      await page.waitForFunction(() => document.getElementById('stdout').textContent.split('\n').length > 5000);
      await page.click('#stop');
      assert.equal((await finishedRun(page)).status, 'Stopped');
      await page.waitForFunction(() => document.getElementById('run-note').textContent.startsWith('Stopped in'));
      if (said.includes('never ends')) await page.waitForFunction(() => /never ends/.test(document.getElementById('run-note').textContent));
      assert.equal(await page.textContent('#run-note'), said, script);
      // Its link puts the caret on the loop's "while".
      await page.click('#run-note button');
      const line = Number(/line (\d+)/.exec(said)[1]);
      assert.equal(await page.$eval('.editor-input', (input) => input.selectionStart),
        script.split('\n').slice(0, line - 1).join('\n').length + 1 + script.split('\n')[line - 1].indexOf('while'));
    }
  });

  test('a long output keeps its latest whole lines and says the rest was trimmed', async () => {
    const { page } = session;
    const script = 'var i = 10000;\nwhile (i < 55000) {\n  print("line", i);\n  i = i + 1;\n}\n';
    const native = runNative(script);
    assert.ok(native.stdout.length > 450_000);
    await setScript(page, script);
    const shown = await run(page);
    assert.equal(shown.status, 'exit status 0');
    assert.ok(shown.stdout.length >= 300_000 && shown.stdout.length <= 410_000, `kept ${shown.stdout.length}`);
    assert.ok(native.stdout.endsWith(shown.stdout), 'what is kept is the end of the output');
    assert.match(shown.stdout, /^line \d+\n/, 'it starts with a whole line');
    assert.equal(await page.isVisible('#trimmed'), true);
    // The next run starts with an empty pane.
    await setScript(page, 'print(1);\n');
    assert.equal((await run(page)).stdout, '1\n');
    assert.equal(await page.isVisible('#trimmed'), false);
  });

  test('each run starts with empty tables, as a new process does', async () => {
    const { page } = session;
    // Every worker first runs its warm-up script in an instance of its own, which must run
    // to its end for the engine to have compiled what a run uses.
    const warmUp = runNative(readFileSync(join(pageDir, 'warm_up.ulv'), 'utf8'));
    assert.deepEqual([warmUp.status, warmUp.stderr], [0, '']);
    let script = '';
    for (let i = 0; i < 200; i++) script += `var v${i} = ${i};\n`;
    script += 'print(v199);\n';
    // Twice the declarations overflow the variable table, so a table kept between runs would fail.
    assert.equal(runNative(script + script).status, 1);
    await setScript(page, script);
    for (let time = 0; time < 2; time++) {
      assert.deepEqual(await run(page), { stdout: '199\n', stderr: '', status: 'exit status 0' });
    }
  });

  test('an expression 500 parentheses deep runs as on the command line', async () => {
    const { page } = session;
    // The browser's stack is smaller than a process's; docs/playground.md names the depth it allows.
    const script = `var x = ${'('.repeat(500)}1${' + 1)'.repeat(500)};\nprint(x);\n`;
    const native = runNative(script);
    await setScript(page, script);
    assert.deepEqual(await run(page), { stdout: native.stdout, stderr: native.stderr, status: `exit status ${native.status}` });
  });

  test('a shared link restores its script', async () => {
    const { server, browser, page } = session;
    const script = '# Grüße, "quotes" & <tags>\nvar s = "a\\"b";\nprint(s, 1.5);\n';
    await setScript(page, script);
    await page.click('#share');
    const link = await page.inputValue('#share-link');
    assert.match(link, /#code=[A-Za-z0-9_-]+$/);
    assert.equal(await page.evaluate(() => location.href), link, 'the address carries the script too');

    const opened = await openPlayground(browser.context, link);
    assert.equal(await editorText(opened), script);
    assert.equal(await opened.inputValue('#examples'), '', 'no example is selected');
    const native = runNative(script);
    assert.deepEqual(await run(opened), { stdout: native.stdout, stderr: '', status: 'exit status 0' });
    assert.deepEqual(opened.problems, []);
    await opened.close();

    // A damaged link falls back to the script kept from the last edit rather than failing.
    const damaged = await openPlayground(browser.context, server.url + '#code=%%%');
    assert.equal(await editorText(damaged), script);
    await damaged.close();
  });

  test('the editor closes brackets and quotes, keeps indentation and toggles comments', async () => {
    const { page } = session;
    await setScript(page, '');
    await page.focus('.editor-input');
    await page.keyboard.type('print(');
    assert.equal(await editorText(page), 'print()');
    await page.keyboard.type('"hi');
    assert.equal(await editorText(page), 'print("hi")');
    // Typing the closing characters steps over the ones already there; a quote closes a
    // string as the lexer's tokens say, which come a few milliseconds after a key.
    await page.waitForSelector('.editor-highlight[data-tokens="current"]');
    await page.keyboard.type('");');
    assert.equal(await editorText(page), 'print("hi");');

    // A quote typed before a string opens a new pair instead of stepping into that string.
    await page.keyboard.press('Home');
    for (let i = 0; i < 'print('.length; i++) await page.keyboard.press('ArrowRight');
    await page.keyboard.type('"');
    assert.equal(await editorText(page), 'print("""hi");');
    await page.keyboard.press('Backspace');
    assert.equal(await editorText(page), 'print("hi");');
    await page.keyboard.press('End');

    await page.keyboard.press('Control+/');
    assert.equal(await editorText(page), '# print("hi");');
    await page.keyboard.press('Control+/');
    assert.equal(await editorText(page), 'print("hi");');

    // Enter between braces opens an indented line and puts the closing brace under it.
    await page.keyboard.press('Enter');
    await page.keyboard.type('while (1) {');
    await page.keyboard.press('Enter');
    await page.keyboard.type('x');
    assert.equal(await editorText(page), 'print("hi");\nwhile (1) {\n  x\n}');
    // Backspace inside an empty pair removes both halves.
    await page.keyboard.type('(');
    assert.equal(await editorText(page), 'print("hi");\nwhile (1) {\n  x()\n}');
    await page.keyboard.press('Backspace');
    assert.equal(await editorText(page), 'print("hi");\nwhile (1) {\n  x\n}');

    // Ctrl+/ over several lines comments all of them, then uncomments them.
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Control+/');
    assert.equal(await editorText(page), '# print("hi");\n# while (1) {\n#   x\n# }');
    await page.keyboard.press('Control+/');
    assert.equal(await editorText(page), 'print("hi");\nwhile (1) {\n  x\n}');

    // Undo takes back the edits one by one.
    await page.keyboard.press('Control+z');
    assert.equal(await editorText(page), '# print("hi");\n# while (1) {\n#   x\n# }');

    // Tab indents and Shift+Tab outdents; Escape then Tab moves on to the next control.
    await setScript(page, 'x');
    await page.focus('.editor-input');
    await page.keyboard.press('Home');
    await page.keyboard.press('Tab');
    assert.equal(await editorText(page), '  x');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await editorText(page), 'x');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    assert.equal(await editorText(page), 'x');
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('editor-input')), false);
  });

  test('the highlight layer lies under the text with its words classed', async () => {
    const { page } = session;
    const script = 'sg<nel>\n# note\nvar s = "a\\"b";\nif (s) { print(s, 2.5); }\nfunction @\n';
    await setScript(page, script);
    await page.waitForSelector('.editor-highlight[data-tokens="current"]');
    const layer = await page.evaluate(() => {
      const pieces = (cls) => [...document.querySelectorAll(`.editor-highlight .tok-${cls}`)].map((e) => e.textContent);
      return {
        text: document.querySelector('.editor-highlight').textContent,
        directive: pieces('directive'),
        comment: pieces('comment'),
        keyword: pieces('keyword'),
        reserved: pieces('reserved'),
        string: pieces('string'),
        number: pieces('number'),
        invalid: pieces('invalid'),
        lines: document.querySelectorAll('.editor-gutter div').length,
      };
    });
    assert.equal(layer.text, script + ' ');
    assert.deepEqual(layer.directive, ['sg<nel>']);
    assert.deepEqual(layer.comment, ['# note']);
    assert.deepEqual(layer.keyword, ['var', 'if', 'print']);
    assert.deepEqual(layer.reserved, ['function']);
    assert.deepEqual(layer.string, ['"a\\"b"']);
    assert.deepEqual(layer.number, ['2.5']);
    assert.deepEqual(layer.invalid, ['@']);
    assert.equal(layer.lines, 6);

    // Each line of the layer is one line high, empty ones and those inside a string included,
    // so that the text area's lines lie over them however long the script.
    await setScript(page, 'x = "a\n\nb";\n\n# c\n'.repeat(30));
    await page.waitForSelector('.editor-highlight[data-tokens="current"]');
    const lines = await page.evaluate(() => {
      const shown = document.querySelector('.editor-highlight');
      const height = parseFloat(getComputedStyle(shown).lineHeight);
      return { count: shown.children.length, last: (shown.lastElementChild.offsetTop - shown.firstElementChild.offsetTop) / height };
    });
    assert.deepEqual(lines, { count: 151, last: 150 });
    // A long script's lines shown plain at first are all coloured within a few frames.
    await page.waitForFunction(() => document.querySelectorAll('.editor-highlight .tok-comment').length === 30);
    assert.equal(await page.textContent('.editor-highlight'), 'x = "a\n\nb";\n\n# c\n'.repeat(30) + ' ');
  });

  test('screenshots at desktop and phone width', async () => {
    const { server, browser } = session;
    const dir = join(buildDir, 'web-screenshots');
    mkdirSync(dir, { recursive: true });
    const shot = await openPlayground(browser.context, server.url);
    await run(shot);
    await shot.screenshot({ path: join(dir, 'desktop.png') });

    await shot.setViewportSize({ width: 390, height: 844 });
    await setScript(shot, 'var n = 1;\nprint("n is", n);\nprint(m);\n');
    await run(shot);
    const fits = await shot.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
    assert.equal(fits, true, 'nothing sticks out sideways at phone width');
    for (const id of ['#run', '#stop', '#share', '#examples']) {
      const box = await shot.locator(id).boundingBox();
      assert.ok(box && box.x >= 0 && box.x + box.width <= 390, `${id} is on screen`);
    }
    await shot.screenshot({ path: join(dir, 'phone.png'), fullPage: true });
    await shot.close();
  });

  test('the guide reads as a document: one column, each output under its script, a table of contents', async () => {
    const { server, browser } = session;
    const guide = await browser.context.newPage();
    for (const width of [1280, 400]) {
      await guide.setViewportSize({ width, height: 900 });
      await guide.goto(`${server.url}guide.html`);
      const layout = await guide.evaluate(() => {
        const box = (e) => e.getBoundingClientRect();
        const main = document.querySelector('main');
        const blocks = [...main.children].filter((e) => e.offsetParent !== null);
        return {
          width: box(main).width,
          lefts: [...new Set(blocks.map((e) => Math.round(box(e).left)))],
          sideways: document.documentElement.scrollWidth - window.innerWidth,
          // Per example: the script block, and each output or error block with its place.
          examples: [...main.querySelectorAll('.example')].map((example) => {
            const [script, ...after] = [...example.children];
            // An output block is as tall as its lines and its label, no taller (the page's output
            // pane has a height of its own at phone width).
            const fits = (block) => box(block).height <=
              (block.textContent.split('\n').length + 1) * parseFloat(getComputedStyle(block).lineHeight) + 30;
            return after.map((block) => ({ kind: block.className, below: box(block).top - box(script).bottom >= -1,
              aligned: Math.abs(box(block).left - box(script).left) < 1, fits: fits(block) }));
          }),
          contents: [...document.querySelectorAll('nav.contents a')].map((a) => a.getAttribute('href')),
          sections: [...main.querySelectorAll('h2[id], h3[id]')].filter((h) => !h.closest('nav')).map((h) => `#${h.id}`),
        };
      });
      assert.deepEqual(layout.lefts.length, 1, `${width} px: every block starts at one left edge`);
      assert.ok(layout.width <= 800 && layout.width >= Math.min(500, width - 40), `${width} px: a column ${layout.width} px wide`);
      assert.ok(layout.sideways <= 0, `${width} px: nothing sticks out sideways`);
      assert.ok(layout.examples.length >= 25, `${layout.examples.length} examples`);
      assert.ok(layout.examples.filter((after) => after.length > 0).length >= 25, 'most examples show what they print');
      for (const block of layout.examples.flat()) {
        assert.deepEqual([block.below, block.aligned, block.fits], [true, true, true], `${width} px: ${block.kind}`);
      }
      assert.deepEqual(layout.contents, layout.sections, 'the contents list every section, in order');
      await guide.screenshot({ path: join(shotsDir, `guide-${width}.png`) });
      await guide.$eval('#print', (heading) => heading.scrollIntoView());
      await guide.screenshot({ path: join(shotsDir, `guide-${width}-print.png`) });
    }
    // The contents lead to the sections by the anchors the playground links to.
    await guide.click('nav.contents a[href="#remainder-and-whole-numbers"]');
    await guide.waitForFunction(() => location.hash === '#remainder-and-whole-numbers');
    assert.ok(await guide.$eval('#remainder-and-whole-numbers', (h) => h.getBoundingClientRect().top < window.innerHeight));
    await guide.close();
  });

  test('keyboard and screen reader: focus rings, one announcement per run, a clean audit', async () => {
    const { server, browser } = session;
    // Counts the announcements a run makes.
    const page = await openPlayground(browser.context, server.url, () => {
      window.announcements = 0;
      document.addEventListener('DOMContentLoaded', () => {
        new MutationObserver(() => window.announcements++).observe(document.getElementById('announce'),
          { childList: true, characterData: true, subtree: true });
      });
    });
    // Every control shows where the focus is, the editor included.
    for (const selector of ['.editor-input', '#run', '#step', '#share', '#examples', '#glance-open', '#output']) {
      await page.focus(selector);
      await page.keyboard.press('Shift');
      const outline = await page.$eval(selector, (e) => getComputedStyle(e).outlineStyle);
      assert.notEqual(outline, 'none', `${selector} shows its focus`);
    }
    // A flood of lines is announced once, at its end.
    await setScript(page, 'var i = 1;\nwhile (i < 2001) { print("line", i); i = i + 1; }\n');
    await page.evaluate(() => { window.announcements = 0; });
    await run(page);
    assert.equal(await page.textContent('#announce'), 'Finished, exit status 0. Output: 2,000 lines, the last: line 2000.');
    assert.ok(await page.evaluate(() => window.announcements) <= 2, 'cleared at the start, set at the end');

    // The audit, with the script, after an error, and in Step mode.
    const audit = async (mode) => {
      await page.addScriptTag({ path: axePath });
      const found = await page.evaluate(async () => {
        const result = await window.axe.run(document, { resultTypes: ['violations'] });
        return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      });
      assert.deepEqual(found, [], `${mode}: serious or critical findings`);
    };
    await audit('editing');
    // The checker's problems, listed in words and underlined, pass the audit too.
    await setScript(page, 'var i = 0;\nwhile (i < 3) {\n  print("line" i);\n  i = i + 1;\n}\n');
    await page.waitForSelector('#problems:not([hidden])');
    await audit('problems listed');
    // The summary of the language opens over the page, passes the audit, and Esc closes it
    // with the focus back on its button.
    await page.click('#glance-open');
    await page.waitForFunction(() => document.getElementById('glance').open);
    assert.match(await page.textContent('#glance'), /What there is not, and what to write instead/);
    await audit('language at a glance');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('glance').open);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'glance-open');
    // Its links lead to the guide's sections, built from docs/language.md.
    const guide = await browser.context.newPage();
    for (const link of await page.$$eval('#glance a, .learn a', (links) => links.map((a) => a.href))) {
      await guide.goto(link);
      const anchor = new URL(link).hash.slice(1);
      if (anchor) assert.ok(await guide.$(`[id="${anchor}"]`), `${link} has its section`);
      assert.equal(await guide.title(), 'The Ulvane language');
    }
    await guide.close();
    await setScript(page, 'var a = 1;\nprint(a);\nprint(b);\n');
    await run(page);
    await audit('after an error');
    // An error that cuts a line short, then the checker's warnings with their links.
    await setScript(page, 'var a = 1;\nprint("a", a + 1);\n');
    await run(page);
    await page.waitForSelector('#cut-note:not([hidden])');
    await audit('output cut short');
    await setScript(page, 'var n = 0;\nwhile (n < 2) {\n  var star = "*";\n  n = n + 1;\n}\n');
    await run(page);
    await page.waitForSelector('#run-note button');
    await audit('warnings after a clean run');
    await setScript(page, 'var a = 1;\nprint(a);\nprint(b);\n');
    await page.click('#step');
    await page.waitForSelector('#stepper:not([hidden])');
    await audit('Step mode');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('the checker underlines and lists problems as one types, and a warning never stops a run', async () => {
    const { page } = session;
    const script = 'var n = 0;\nwhile (n < 2) {\n  var star = "*";\n  n = n + 1;\n}\nprint(n, star);\n';
    await setScript(page, script);
    await page.waitForSelector('#problems:not([hidden])');
    assert.equal(await page.textContent('#problems-title'), 'Problems: 0 errors, 1 warning');
    assert.equal(await page.textContent('#problems-list li'),
      'Warning line 3, column 3: var inside a loop declares a new star on every pass; only the first is ever used [var-in-loop]');
    assert.deepEqual(await page.$$eval('.editor-highlight .fault-warning', (spans) => spans.map((s) => s.textContent)), ['var']);
    // The message shows on hover over the underlined word.
    const box = await page.$eval('.editor-highlight .fault-warning', (span) => {
      const r = span.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.mouse.move(box.x, box.y);
    assert.match(await page.getAttribute('.editor-input', 'title'), /^var inside a loop declares a new star/);
    // Clicking the problem puts the caret on it.
    await page.click('#problems-list button');
    assert.equal(await page.$eval('.editor-input', (input) => input.selectionStart), script.indexOf('var star'));
    const shown = await run(page);
    assert.deepEqual(shown, { stdout: '2 *\n', stderr: '', status: 'exit status 0' });
    // After the clean run the output side says the checker warns, with a link to the place.
    await page.waitForFunction(() => document.getElementById('run-note').textContent !== '');
    assert.equal(await page.textContent('#run-note'), 'The run ended without an error, but the checker has 1 warning: ' +
      'line 3: var inside a loop declares a new star on every pass; only the first is ever used.');
    await page.focus('#run');
    await page.click('#run-note button');
    assert.equal(await page.evaluate(() => document.activeElement.className), 'editor-input');
    assert.equal(await page.$eval('.editor-input', (input) => input.selectionStart), script.indexOf('var star'));
    // A "}" forgotten: the rest of the script runs inside the loop, and each warning has its link.
    const open = 'var i = 0;\nwhile (i < 2) {\n  var s = i;\n  i = i + 1;\nprint("done", i);\n';
    await setScript(page, open);
    assert.equal((await run(page)).status, 'exit status 0');
    await page.waitForFunction(() => document.getElementById('run-note').textContent !== '');
    assert.match(await page.textContent('#run-note'), /^The run ended without an error, but the checker has 2 warnings: line 2: block left open: .*; line 3: var inside a loop .*\.$/);
    await page.click('#run-note button >> nth=0');
    assert.equal(await page.$eval('.editor-input', (input) => input.selectionStart), open.indexOf('{'));
    await page.screenshot({ path: join(shotsDir, 'warnings-after-run.png') });
    // Errors in code the run did not reach (an if whose condition did not hold) are named too.
    const skipped = 'var x = 1;\nif (x > 5) {\n  print(y);\n  x = x +;\n}\nprint(x);\n';
    assert.equal(runNative(skipped).status, 0);
    await setScript(page, skipped);
    assert.equal((await run(page)).status, 'exit status 0');
    await page.waitForFunction(() => document.getElementById('run-note').textContent !== '');
    assert.equal(await page.textContent('#run-note'), 'The run ended without an error, but code that did not run this time ' +
      'has 2 errors, each of which stops a run that reaches it: line 3: Undefined variable: y; line 4: Expected expression (got \';\').');
    await page.click('#run-note button >> nth=1');
    assert.equal(await page.$eval('.editor-input', (input) => input.selectionStart), skipped.indexOf(';\n}'));
    // Editing takes the line away, and a script without warnings has none after its run.
    await page.type('.editor-input', ' ');
    assert.equal(await page.textContent('#run-note'), '');
    await setScript(page, script);
    await page.$eval('.editor-input', (input, at) => input.setSelectionRange(at, at), script.indexOf('var star'));
    // An error is told from a warning in words, and an edit takes the old problems away.
    await page.type('.editor-input', 'x y;');
    assert.equal(await page.$('.editor-highlight .fault-warning'), null);
    await page.waitForFunction(() => document.getElementById('problems-title').textContent.startsWith('Problems: 1 error'));
    assert.match(await page.textContent('#problems-list'), /Error line 3, column 3: Unexpected identifier: x \[unexpected-identifier\]/);
    // Each problem the checker proves a fix for offers it, as ulvane-check --fixits does (a
    // curly quote's message holds a byte that is no character), and the fix is made.
    const fixable = 'var i = 0;\ni++;\nprint(“done”);\nif (i > 0) { print(j); }\nprint(i)\n';
    const native = checkNative(fixable);
    await setScript(page, fixable);
    await page.waitForFunction((count) => document.querySelectorAll('#problems-list li').length === count, native.length);
    assert.deepEqual(await page.$$eval('#problems-list li', (items) => items.map((li) => li.querySelector('.problem-fix') !== null)),
      native.map((problem) => problem.fixed));
    assert.match(await page.getAttribute('#problems-list li:nth-child(2) .problem-fix', 'title'), /^print\("done"\);$/);
    await page.click('#problems-list li:nth-child(2) .problem-fix');
    assert.equal(await editorText(page), fixable.replace('“done”', '"done"'));
    // A correct script has none.
    await setScript(page, 'print("fine");\n');
    await page.waitForSelector('#problems', { state: 'hidden' });
  });

  test('an example that replaced a script of one\'s own can be undone with one click', async () => {
    const { page } = session;
    const fizzbuzz = readFileSync(join(repoDir, 'examples', 'fizzbuzz.ulv'), 'utf8');
    await setScript(page, 'print("mine");\n');
    await page.selectOption('#examples', 'fizzbuzz.ulv');
    assert.equal(await editorText(page), fizzbuzz);
    assert.equal(await page.isVisible('#restore'), true);
    await page.click('#restore');
    assert.equal(await editorText(page), 'print("mine");\n');
    assert.equal(await page.inputValue('#examples'), '');
    assert.equal(await page.isVisible('#restore'), false);
    // An example replacing another example offers nothing back, and an edit ends the offer.
    await page.selectOption('#examples', 'fizzbuzz.ulv');
    await page.type('.editor-input', ' ');
    assert.equal(await page.isVisible('#restore'), false, 'editing the example ends the offer');
    await page.selectOption('#examples', 'hello.ulv');
    assert.equal(await page.isVisible('#restore'), true, 'the edited example is a script of one\'s own');
    await page.selectOption('#examples', 'fizzbuzz.ulv');
    assert.equal(await page.isVisible('#restore'), false, 'an example replacing an example');
  });

  test('the script survives a reload, and a shared link wins over it', async () => {
    const { server, browser } = session;
    const page = await openPlayground(browser.context, server.url);
    await setScript(page, 'var kept = 1;\nprint(kept);\n');
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await editorText(page), 'var kept = 1;\nprint(kept);\n');
    assert.equal(await page.inputValue('#examples'), '', 'an edited script names no example');
    // An example chosen is kept as that example.
    await page.selectOption('#examples', 'fizzbuzz.ulv');
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await page.inputValue('#examples'), 'fizzbuzz.ulv');
    await page.click('#share');
    const link = await page.inputValue('#share-link');
    await setScript(page, 'print("edited after sharing");\n');
    await page.goto('about:blank');
    await page.goto(link);
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await editorText(page), readFileSync(join(repoDir, 'examples', 'fizzbuzz.ulv'), 'utf8'));
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('the page works offline once it has been loaded', async () => {
    const { server, browser } = session;
    const online = await openPlayground(browser.context, server.url);
    await controlled(online);
    await setScript(online, 'var two = 1 + 1;\nprint("offline", two);\n');
    await browser.context.setOffline(true);
    try {
      await online.reload();
      await online.waitForSelector('body[data-ready="true"]');
      assert.equal(await editorText(online), 'var two = 1 + 1;\nprint("offline", two);\n', 'the kept script is back');
      const native = runNative(await editorText(online));
      assert.deepEqual(await run(online), { stdout: native.stdout, stderr: '', status: 'exit status 0' });
    } finally {
      await browser.context.setOffline(false);
      await online.close();
    }
  });
});

// Waits until the service worker has been installed and a reload has put the page under it:
// a worker takes no page that was loaded before it.
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) {
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
  }
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
}

describe('the web playground updated while a tab is open', () => {
  test('the tab runs the version it loaded, and only the page\'s own older caches go', async () => {
    // A copy of the page that this test changes into a second version while it is served.
    const dir = mkdtempSync(join(tmpdir(), 'ulvane-page-'));
    cpSync(pageDir, dir, { recursive: true });
    const server = await serve(dir);
    const browser = await launch();
    try {
      // Before the page's worker comes: another site's cache, and an older one of this page's.
      const origin = await browser.context.newPage();
      await origin.goto(server.url + 'no-such-page');
      await origin.evaluate(async (scope) => {
        await (await caches.open('another-app')).put('/note', new Response('kept'));
        await (await caches.open(`ulvane-playground ${scope} older`)).put('/note', new Response('old'));
      }, server.url);
      await origin.close();
      const page = await openPlayground(browser.context, server.url);
      await controlled(page);
      const keys = await page.evaluate(() => caches.keys());
      assert.ok(keys.includes('another-app'), `another site's cache survives: ${keys}`);
      const own = keys.filter((key) => key.startsWith('ulvane-playground '));
      assert.equal(own.length, 1, `only the current version's cache is left: ${keys}`);

      // The second version: another service worker, and a worker.js that runs nothing.
      const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
      writeFileSync(join(dir, 'sw.js'), sw.replace(/\b[0-9a-f]{16}\b/, 'second'));
      writeFileSync(join(dir, 'worker.js'), "self.postMessage({ type: 'failed', message: 'version 2' });\n");
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null);

      // Twice: the second run takes a worker made after the update.
      for (let i = 0; i < 2; i += 1) {
        await setScript(page, 'print("first version");\n');
        assert.deepEqual(await run(page), { stdout: 'first version\n', stderr: '', status: 'exit status 0' });
      }
      assert.ok((await page.evaluate(() => caches.keys())).includes(own[0]), 'the first version keeps its cache');
      assert.deepEqual(page.problems, []);
    } finally {
      await browser.close();
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('the web playground without its WebAssembly file', () => {
  test('a run says the interpreter could not be loaded instead of hanging', async () => {
    const server = await serve();
    const browser = await launch();
    try {
      await browser.context.route('**/ulvane.wasm', (route) => route.fulfill({ status: 404, body: 'gone' }));
      const page = await openPlayground(browser.context, server.url);
      const shown = await run(page);
      assert.match(shown.status, /^The interpreter could not be loaded: .*HTTP 404/);
      assert.equal(await page.isDisabled('#stop'), true);
    } finally {
      await browser.close();
      await server.close();
    }
  });
});
