// Errors explained and steps told in words. The catalogue (docs/diagnostics.md) must explain
// every code of the table of diagnostics, and its examples must do what it says; in the page,
// each error shows the entry of the code the interpreter hands over, and the checker's fix,
// used, removes that error; Step
// mode says what each step did with the values the native binary computes, counts how often
// each line ran, and Predict checks a guess.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { readDiagnostics, readTable } from '../tools/diagnostics.mjs';
import { checkNative, repoDir, run, runNative, setScript, withPlayground } from './support.mjs';

const entries = readDiagnostics(readFileSync(join(repoDir, 'docs', 'diagnostics.md'), 'utf8'));
const messageOf = (stderr) => stderr.replace(/^\[Error at line -?\d+\] /, '').trim();
// Examples that are scripts (the others are command lines).
const scripts = entries.filter((e) => !e.warning && !/^(ulvane|a script)/.test(e.wrong));

describe('the catalogue of error explanations', () => {
  test('every code of the table has an entry, and every entry a code', () => {
    const table = readTable(readFileSync(join(repoDir, 'src', 'diagnostics', 'diagnostics.def'), 'utf8'));
    assert.ok(table.length >= 50, `${table.length} codes`);
    assert.deepEqual(entries.map((e) => e.code).sort(), table.map((t) => t.code).sort());
  });

  test('every entry reads whole: its meaning and its fix end with their sentences', () => {
    for (const { code, meaning, fix } of entries) {
      assert.match(meaning, /[.:)]$/, `${code}: meaning`);
      assert.match(fix, /\.$/, `${code}: fix`);
    }
  });

  test('each example makes its message, and its right version runs', () => {
    for (const { code, message, wrong, right } of scripts) {
      assert.equal(messageOf(runNative(wrong).stderr), message, code);
      const fixed = runNative(right);
      assert.deepEqual([fixed.status, fixed.stderr], [0, ''], `${code}: the right example`);
    }
  });
});

describe('explanations and steps in the page', () => {
  const session = withPlayground();

  test('every message shows its entry, the fix the checker proves for it, and that fix removes the error', async () => {
    const { page } = session;
    for (const { code, wrong } of scripts) {
      await setScript(page, wrong);
      await run(page);
      assert.equal(await page.getAttribute('#explain', 'data-code'), code, `${code}: its entry`);
      assert.ok(await page.isVisible('#explain'), code);
      // The checker's answer comes after the run's end. The page offers a fix exactly when
      // ulvane-check --fixits proves one for the error the run stopped with (whose message
      // may hold a byte that is no character, as a curly quote's does).
      await page.waitForSelector('#explain[data-checked]', { state: 'attached' });
      const stopped = messageOf(runNative(wrong).stderr);
      const proven = checkNative(wrong).find((p) => p.severity === 'error' && p.code === code && p.message === stopped);
      assert.equal(await page.isVisible('#apply-fix'), proven?.fixed ?? false, `${code}: the fix offered`);
      if (!(await page.isVisible('#apply-fix'))) continue;
      const before = messageOf(await page.textContent('#stderr'));
      await page.click('#apply-fix');
      const after = runNative(await page.inputValue('.editor-input'));
      assert.notEqual(messageOf(after.stderr), before, `${code}: the fix removes the error`);
    }
  });

  test('the learner\'s own names: the examples of a first hour', async () => {
    const { page } = session;
    const cases = [
      ['var price = 4; var count = 3; print("total", price * count);', 'print-expression',
        'var price = 4; var count = 3; var total = price * count; print("total", total);'],
      ['var c = 0;\nwhile (c < 41) { print(c, "C is", c * 9 / 5 + 32, "F"); c = c + 10; }', 'print-expression',
        'var value = 0;\nwhile (c < 41) { value = c * 9 / 5 + 32; print(c, "C is", value, "F"); c = c + 10; }'],
      ['var name = "Ada";\nprint("Hello " + name);', 'print-join', 'print("Hello", name);'],
      ['var x = 7;\nif (x > 5) { x = 0; } else { print("small"); }', 'no-else',
        'var condition = x > 5;\nif (condition) { x = 0; } if (!condition) { print("small"); }'],
      ['var x = 3;\nif (x > 5) { print("big"); } else { print("small"); }', 'no-else',
        'if (x > 5) { print("big"); } if (!(x > 5)) { print("small"); }'],
      ['var total = 5;\nprint(totl);', 'undefined-variable', 'print(total);'],
      ['var i = 0;\nwhile (i < 3) {\n  i++;\n}', 'no-increment', '  i = i + 1;'],
      ['var a = 2;\nvar b = 3;\nif (a <= b) { print(a); }', 'no-less-equal', 'if (a < b || a == b) { print(a); }'],
      // A missing token is put in right after what it follows, not before what came next.
      ['var a = 1;\nvar b = 2;\nvar p = 0\nwhile (a < 2) {\n  a = a + 1;\n}\n', 'semicolon-var', 'var p = 0;'],
    ];
    for (const [script, code, fixed] of cases) {
      await setScript(page, script);
      await run(page);
      assert.equal(await page.getAttribute('#explain', 'data-code'), code);
      await page.waitForSelector('#explain-yours:not([hidden])');
      assert.equal(await page.textContent('#explain-code'), fixed, code);
    }
    await page.click('#apply-fix');
    assert.equal(await page.inputValue('.editor-input'), 'var a = 1;\nvar b = 2;\nvar p = 0;\nwhile (a < 2) {\n  a = a + 1;\n}\n');
    await setScript(page, 'var total = 5;\nprint(totl);');
    await run(page);
    await page.waitForSelector('#explain-detail:not([hidden])');
    assert.equal(await page.textContent('#explain-detail'), 'The closest name a var declares is total.');
    // A '' the message quotes is the end of the script; an empty string "" may be what it quotes.
    await setScript(page, 'var x = 1;\nprint(x)\n');
    await run(page);
    await page.waitForSelector('#explain[data-checked]', { state: 'attached' });
    assert.match(await page.textContent('#explain-detail'), /Here '' is the end of the script: it ended where ';' after print was expected\.$/);
    await setScript(page, 'var x = 1;\nprint "";\n');
    await run(page);
    await page.waitForSelector('#explain[data-checked]', { state: 'attached' });
    assert.doesNotMatch(await page.textContent('#explain-detail'), /end of the script/);
    await setScript(page, 'var count = 0;\nvar share = 10 / count;');
    await run(page);
    // Announced once with the run's end, and the fix reachable by keyboard.
    assert.match(await page.textContent('#announce'), /Division by zero The value divided by was 0/);
    await setScript(page, 'var i = 0;\ni++;\nprint(i);');
    await run(page);
    await page.waitForSelector('#apply-fix:visible');
    await page.focus('#apply-fix');
    await page.keyboard.press('Enter');
    assert.equal(await page.inputValue('.editor-input'), 'var i = 0;\ni = i + 1;\nprint(i);');
    assert.ok(await page.isHidden('#explain'), 'editing the script takes the explanation away');
  });

  test('each step is told in words with the values the native binary computes, and lines are counted', async () => {
    const { page } = session;
    const script = 'var total = 1;\nvar k = 1;\nwhile (k < 4) {\n  total = total + k;\n' +
      '  if (total > 2) {\n    print("big", total);\n  }\n  k = k + 1;\n}\nvar total = 0;\n';
    const native = runNative(script);
    assert.equal(native.stdout, 'big 4\nbig 7\n');
    await setScript(page, script);
    await page.click('#step');
    await page.waitForSelector('#stepper:not([hidden])');
    const says = async (step) => {
      await page.fill('#step-slider', String(step));
      return page.textContent('#step-says');
    };
    // Steps: var, var, while, then per pass the condition, the assignment, the if, (the
    // print,) and k = k + 1.
    assert.equal(await says(1), 'var total = 1: declares total, which is now 1.');
    assert.equal(await says(3), 'while (k < 4): the loop starts; its condition is read next.');
    assert.equal(await says(4), 'while (k < 4): k is 1, so the condition holds and the body runs.');
    assert.equal(await says(5), 'total = total + k: total was 1 and k is 1, so total is now 2.');
    assert.equal(await says(6), 'if (total > 2): total is 2, so the condition does not hold and the body is skipped.');
    assert.equal(await says(8), 'while (k < 4): k is 2, so the condition holds and the body runs again.');
    assert.equal(await says(9), 'total = total + k: total was 2 and k is 2, so total is now 4.');
    assert.equal(await says(10), 'if (total > 2): total is 4, so the condition holds and the body runs.');
    assert.equal(await says(11), 'print: wrote "big 4".');
    const last = Number((await page.textContent('#step-position')).match(/of (\d+)/)[1]);
    assert.equal(await says(last - 1), 'while (k < 4): k is 4, so the condition does not hold and the loop ends.');
    assert.equal(await says(last), 'var total = 0: declares a second total, which is never read: the first one stays in use.');
    // How often each line has run by the end: the loop's lines three times, the print twice.
    const runs = await page.$$eval('.editor-gutter div', (lines) => lines.map((l) => [l.dataset.runs ?? '', l.classList.contains('repeated')]));
    assert.deepEqual(runs.slice(0, 10).map(([count]) => count), ['1', '1', '4', '3', '3', '2', '', '3', '', '1']);
    assert.deepEqual(runs.slice(0, 10).map(([, repeated]) => repeated),
      [false, false, true, true, true, true, false, true, false, false]);
    await page.fill('#step-slider', '5');
    assert.equal(await page.getAttribute('.editor-gutter div:nth-child(4)', 'data-runs'), '1');
    // The gutter's counts are for the eye; the current line's is said in words, in a live region.
    assert.equal(await page.getAttribute('#step-line', 'aria-live'), 'polite');
    const line = async (step) => {
      await page.fill('#step-slider', String(step));
      return page.textContent('#step-line');
    };
    assert.equal(await line(1), 'Line 1 has run once.');
    assert.equal(await line(5), 'Line 4 has run once.');
    assert.equal(await line(8), 'Line 3 has run twice.');
    assert.equal(await line(last - 1), 'Line 3 has run 4 times.');
    // The step that stops a run names the values that caused it, as the record holds them, and
    // the message; a '' the message quotes is the end of the script unless it may be a "".
    const stops = [
      ['var d = 0;\nvar q = 100 / d;\n', 'var q = 100 / d: d is 0, so 100 / d stops the run: Division by zero.'],
      ['var a = 3;\nvar b = 3;\nvar q = 1 + 2 * 100 / (a - b);\n',
        'var q = 1 + 2 * 100 / (a - b): a is 3 and b is 3, so 2 * 100 / (a - b) stops the run: Division by zero.'],
      ['var one = 1;\nvar z = 0;\nvar q = 6 / one / z;\n', 'var q = 6 / one / z: z is 0, so 6 / one / z stops the run: Division by zero.'],
      ['var n = 2;\nwhile (10 / n) {\n  n = n - 1;\n}\n', 'while (10 / n): n is 0, so 10 / n stops the run: Division by zero.'],
      ['var a = 1;\nprint("a", b);\n', 'print("a", b): b is not declared yet, so it stops the run: Undefined variable: b.'],
      ['var t = 1 + "2";\n', 'var t = 1 + "2": "2" is a string, so it stops the run: Cannot use string in expression.'],
      ['var x = 1;\nprint(x)\n', "print(x) stops the run: Expected ';' after print (got ''). " +
        "Here '' is the end of the script: it ended where ';' after print was expected."],
      ['var x = 1;\nprint "";\n', "print \"\" stops the run: Expected '(' after print (got '')."],
    ];
    for (const [script, said] of stops) {
      assert.equal(runNative(script).status, 1, script);
      await setScript(page, script);
      await page.click('#step');
      await page.waitForSelector('#stepper:not([hidden])');
      const steps = (await page.textContent('#step-position')).match(/of (\d+)/)[1];
      await page.fill('#step-slider', steps);
      assert.equal(await page.textContent('#step-says'), said, script);
    }
    // A loop that ends the script: its last step still says that the loop ends.
    await setScript(page, 'var c = 0;\nwhile (c < 2) {\n  c = c + 1;\n}\n');
    await page.click('#step');
    await page.waitForSelector('#stepper:not([hidden])');
    const end = Number((await page.textContent('#step-position')).match(/of (\d+)/)[1]);
    assert.equal(await says(end), 'while (c < 2): c is 2, so the condition does not hold and the loop ends.');
  });

  test('numbers that print alike but differ are given exactly in the words of a step', async () => {
    const { page } = session;
    const script = 'var a = 37.0000001;\nvar b = 37;\nif (a == b) { print("same"); }\nwhile (a != b) { a = b; }\n' +
      'var c = a;\nif (c == b) { print(c, b); }\n';
    assert.equal(runNative(script).stdout, '37 37\n');
    await setScript(page, script);
    await page.click('#step');
    await page.waitForSelector('#stepper:not([hidden])');
    const says = async (step) => {
      await page.fill('#step-slider', String(step));
      return page.textContent('#step-says');
    };
    // Steps: var, var, if, while, its condition, a = b, the condition again, var, if, print.
    assert.equal(await says(3),
      'if (a == b): a is 37.0000001 and b is 37 (both print as 37), so the condition does not hold and the body is skipped.');
    assert.equal(await says(5), 'while (a != b): a is 37.0000001 and b is 37 (both print as 37), so the condition holds and the body runs.');
    // A change print does not show is told too; once the values are the same, print's text is enough.
    assert.equal(await says(6), 'a = b: b is 37, so a is now 37 (it was 37.0000001; print shows both as 37).');
    assert.equal(await says(7), 'while (a != b): a is 37 and b is 37, so the condition does not hold and the loop ends.');
    assert.equal(await says(9), 'if (c == b): c is 37 and b is 37, so the condition holds and the body runs.');
  });

  test('Predict asks for the next value first and says whether the guess was right', async () => {
    const { page } = session;
    await setScript(page, 'var x = 5;\nx = x * 2;\nx = x / 4;\nprint(x);\n');
    await page.click('#step');
    await page.waitForSelector('#stepper:not([hidden])');
    if (!(await page.isChecked('#predict'))) await page.click('#predict');
    await page.click('#step-forward');
    await page.waitForSelector('#prediction:not([hidden])');
    assert.equal(await page.textContent('#guess-label'), 'Next: x = x * 2; What will x be after it?');
    assert.equal(await page.textContent('#step-position'), 'Step 1 of 4', 'the step waits for the guess');
    await page.fill('#guess', '10');
    await page.press('#guess', 'Enter');
    assert.match(await page.textContent('#step-says'), /^Right: x is now 10\. x = x \* 2: x was 5, so x is now 10\.$/);
    await page.click('#step-forward');
    await page.fill('#guess', '2');
    await page.press('#guess', 'Enter');
    assert.match(await page.textContent('#step-says'), /^Not quite: you said 2, and x is now 2\.5\./);
    // A print changes no variable: Forward goes on at once. The switch is remembered.
    await page.click('#step-forward');
    assert.equal(await page.textContent('#step-position'), 'Step 4 of 4');
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.ok(await page.isChecked('#predict'));
    await page.$eval('#predict', (box) => box.click());
  });
});
