// Exercises: how an exercise file is read and where a case's declarations go, then Check in
// headless Chromium on every exercise of the course's solution, on one exercise's start
// script, a hard-coded answer and a loop that never ends, the learner's script kept and
// shared, and a teacher's exercise from a file and from a link.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { caseName, judge, parseExercise, withGivens } from '../page/exercise.js';
import { editorText, openPlayground, repoDir, runNative, setScript, withPlayground } from './support.mjs';

const names = readdirSync(join(repoDir, 'exercises')).filter((name) => name.endsWith('.md')).sort();
const read = (name) => parseExercise(readFileSync(join(repoDir, 'exercises', name), 'utf8'));

describe('exercise files', () => {
  test('blocks, hints and task are told apart, and a learner\'s copy reads as one', () => {
    const text = [
      '# Double', '', 'Print `n` twice.', '', '```output', '# not a title', '## not a section', '```',
      '```ulvane start', 'var n = 1;', '```', '```ulvane expected', '2', '```', '```ulvane expected', '4', '```',
      '```ulvane givens', 'var n = 1;', '', 'var n = 2; var s = "a;b";', '```',
      '## Hints', '- one', '- two, which', '  goes on', '', '## After', 'more task',
    ].join('\r\n');
    const exercise = parseExercise(text);
    assert.equal(exercise.title, 'Double');
    assert.equal(exercise.task, 'Print `n` twice.\n\n```output\n# not a title\n## not a section\n```\n## After\nmore task');
    assert.equal(exercise.start, 'var n = 1;\n');
    assert.equal(exercise.solution, null);
    assert.deepEqual(exercise.expected, ['2\n', '4\n']);
    assert.deepEqual(exercise.givens, ['var n = 1;', 'var n = 2; var s = "a;b";']);
    assert.deepEqual(exercise.hints, ['one', 'two, which goes on']);
    assert.deepEqual(exercise.errors, []);
    assert.equal(caseName(exercise.givens[1]), 'n = 2, s = "a;b"');
  });

  test('a file that cannot be checked says why', () => {
    const errors = (text) => parseExercise(text).errors;
    assert.deepEqual(errors('# T\n```ulvane start\n```\n'), [
      'it has no cases (a "ulvane givens" block)', 'it has neither a solution nor the expected outputs']);
    assert.deepEqual(errors('# T\n```ulvane solution\nprint(n);\n```\n```ulvane givens\nvar n = 1;\nprint(n);\nvar n = 1; x\n```\n'), [
      'line 2 of its givens is not only var declarations: print(n);',
      'line 3 of its givens is not only var declarations: var n = 1; x']);
    assert.deepEqual(errors('# T\n```ulvane expected\n1\n```\n```ulvane givens\nvar n = 1;\nvar n = 2;\n```\n'), [
      'it has 1 expected outputs for 2 cases']);
  });

  test('a case\'s declarations go on the first line, after a header directive, without a newline', () => {
    const given = 'var n = 5;';
    assert.equal(withGivens('print(n);\n', given), 'var n = 5;print(n);\n');
    assert.equal(withGivens('# a comment\nprint(n);', given), 'var n = 5;# a comment\nprint(n);');
    assert.equal(withGivens('# first\n  sg<nel>\r\nprint(n);', given), '# first\n  sg<nel>\r\nvar n = 5;print(n);');
    assert.equal(withGivens('sg<nel>', given), 'sg<nel>\nvar n = 5;');
    // After an empty line, sg<...> is no directive.
    assert.equal(withGivens('\nsg<nel>\n', given), 'var n = 5;\nsg<nel>\n');
    // The given wins over the script's own declaration, and an error names the line it
    // names in the script alone.
    for (const script of ['sg<nel>\nvar n = 1;\nprint(n);\nprint(m);\n', '# n\nvar n = 1;\n\nprint(n);\nprint(m);\n']) {
      const alone = runNative(script);
      const ran = runNative(withGivens(script, given));
      assert.equal(ran.stdout, alone.stdout.replace('1', '5'));
      assert.equal(ran.stderr, alone.stderr);
      assert.match(ran.stderr, /Undefined variable: m/);
    }
  });

  test('outputs are judged exactly, CR LF read as LF, and a difference in blanks only is said', () => {
    const ran = (stdout, status = 0, more = {}) => ({ stdout, stderr: '', status, stopped: null, ...more });
    assert.equal(judge('a\nb\n', ran('a\r\nb\r\n')).passed, true);
    assert.deepEqual(judge('a b\nc\n', ran('a  b\nc')),
      { passed: false, why: 'printed the right text with other blanks', blanksOnly: true, line: 1 });
    assert.deepEqual(judge('a\nb\n', ran('a\nc\n')), { passed: false, why: 'printed something else', blanksOnly: false, line: 2 });
    assert.equal(judge('a\n', ran('a\n', 1, { stderr: '[Error at line 2] x\n' })).why, 'ended with an error: [Error at line 2] x');
    assert.equal(judge('a\n', ran('a\n', null, { stopped: 'steps' })).why, 'stopped: a loop that never ends?');
  });
});

// Clicks Check and waits until every case has run; resolves to the verdict and the results.
async function check(page) {
  await page.click('#exercise-check');
  await page.waitForFunction(() => /^Passed|cannot be checked/.test(document.getElementById('exercise-verdict').textContent));
  return page.evaluate(() => ({
    verdict: document.getElementById('exercise-verdict').textContent,
    cases: [...document.querySelectorAll('#exercise-results > li > p')].map((p) => p.textContent),
    solution: !document.getElementById('exercise-show-solution').hidden,
  }));
}

// A script that prints text literally, whatever the givens.
const literally = (text) => `sg<nel>\nprint("${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/\n/g, '\\n')}");\n`;

describe('exercises in the playground', () => {
  const session = withPlayground();

  test('every exercise of the course is listed, opens and passes with its solution', async () => {
    const { page } = session;
    const listed = await page.$$eval('#exercise-menu option:not([disabled])', (options) => options.map((o) => o.value));
    assert.deepEqual(listed, names.map((name) => name.slice(0, -3)));
    for (const name of names) {
      const exercise = read(name);
      await page.selectOption('#exercise-menu', name.slice(0, -3));
      assert.equal(await page.textContent('#exercise-title'), exercise.title);
      assert.equal(await editorText(page), exercise.start, `${name}: the start script is in the editor`);
      assert.equal(await page.isVisible('#exercise-faults'), false, name);
      await setScript(page, exercise.solution);
      const { verdict, solution } = await check(page);
      assert.match(verdict, /every case passes/, name);
      assert.ok(solution, `${name}: the solution is offered once every case passes`);
      await page.click('#exercise-show-solution');
      assert.equal(await page.textContent('#exercise-solution'), exercise.solution);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'exercise-solution-title', 'the focus stays on the pane');
      const option = await page.$eval(`#exercise-menu option[value="${name.slice(0, -3)}"]`, (o) => o.textContent);
      assert.match(option, /\(passed\)$/, 'the menu shows it passed');
    }
  });

  test('Check fails the start script, a hard-coded answer and an endless loop, and says why', async () => {
    const { page } = session;
    const name = names[0].slice(0, -3);
    const exercise = read(names[0]);
    await page.goto(`${session.server.url}#exercise=${name}`);
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await editorText(page), exercise.solution, 'the learner\'s last script was kept');
    await page.click('#exercise-restart');
    assert.equal(await editorText(page), exercise.start);

    let result = await check(page);
    assert.ok(result.cases.some((c) => /^Case \d+ \(.*\) (printed|ended|stopped)/.test(c)), 'the start script fails a case');
    assert.equal(result.solution, false, 'no solution before every case passes');
    assert.equal(await page.isVisible('#exercise-solution'), false);

    const first = runNative(withGivens(exercise.solution, exercise.givens[0])).stdout;
    await setScript(page, literally(first));
    result = await check(page);
    assert.match(result.cases[0], /^Case 1 \(.*\) passed\.$/);
    assert.ok(result.cases.slice(1).some((c) => c.includes('printed something else')), 'the answer fails another case');
    assert.match(result.verdict, new RegExp(`^Passed 1 of ${exercise.givens.length} cases\\. Failed: `));
    // The whole difference: the output expected and the output got.
    const failed = await page.$('#exercise-results .case-failed');
    assert.deepEqual(await failed.$$eval('figure', (figures) => figures.map((f) => f.firstChild.textContent)), ['Expected', 'Got']);
    assert.equal(await failed.$eval('figure:last-child pre', (pre) => pre.textContent), first);

    await setScript(page, `${exercise.start}\nwhile (1) {\n}\n`);
    result = await check(page);
    assert.equal(result.cases[1], `Case 2 (${caseName(exercise.givens[1])}) stopped: a loop that never ends?`);
    assert.ok(result.verdict.includes(`case 2 (${caseName(exercise.givens[1])}) stopped: a loop that never ends?`),
      'read out with the verdict');
    // A loop that prints stops at the output's limit.
    await setScript(page, `${exercise.start}\nwhile (1) {\n  print("again");\n}\n`);
    result = await check(page);
    assert.match(result.cases[0], /^Case 1 \(.*\) stopped: a loop that never ends\? It printed more than a megabyte\./);
    assert.match(await page.textContent('#exercise-results .case-failed'), /and [\d,]+ more lines$/, 'not every line of it is shown');

    // Blanks only: made visible.
    await setScript(page, literally(first.replace(/\n/g, ' \n')));
    result = await check(page);
    assert.match(await page.textContent('#exercise-results .case-failed'), /other blanks.*·↵/s);
    assert.deepEqual(page.problems, []);
  });

  test('a share link carries the exercise and the script, and leaving brings the page\'s script back', async () => {
    const { server, browser } = session;
    const page = await openPlayground(browser.context, server.url);
    await setScript(page, 'print("my own");\n');
    await page.selectOption('#exercise-menu', names[0].slice(0, -3));
    await setScript(page, 'print("an attempt");\n');
    await page.click('#share');
    const link = await page.inputValue('#share-link');
    assert.match(link, new RegExp(`#exercise=${names[0].slice(0, -3)}&code=[\\w-]+$`));
    await page.click('#exercise-close');
    assert.equal(await editorText(page), 'print("my own");\n');
    assert.equal(await page.isVisible('#exercise'), false);

    const other = await openPlayground(browser.context, link);
    assert.equal(await other.textContent('#exercise-title'), read(names[0]).title);
    assert.equal(await editorText(other), 'print("an attempt");\n');
    assert.deepEqual([page.problems, other.problems], [[], []]);
    await other.close();
    await page.close();
  });

  test('a teacher\'s exercise opens from a file and from a link, and a learner\'s copy shows no solution', async () => {
    const { server, browser } = session;
    const copy = '# Twice\n\nPrint `n`, then twice `n`.\n\n```ulvane start\nvar n = 1;\n```\n' +
      '```ulvane expected\n1\n2\n```\n```ulvane expected\n4\n8\n```\n```ulvane givens\nvar n = 1;\nvar n = 4;\n```\n';
    const page = await openPlayground(browser.context, server.url);
    await page.setInputFiles('#exercise-file', { name: 'twice.md', mimeType: 'text/markdown', buffer: Buffer.from(copy) });
    await page.waitForFunction(() => document.getElementById('exercise-title').textContent === 'Twice');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'exercise-title', 'the focus goes to the task');
    await setScript(page, 'var n = 1;\nvar d = n * 2;\nprint(n);\nprint(d);\n');
    const result = await check(page);
    assert.match(result.verdict, /^Passed 2 of 2 cases/);
    assert.equal(result.solution, false, 'a learner\'s copy has no solution to show');
    assert.match(page.url(), /#exercise-text=[\w-]+$/, 'the address carries the exercise');

    // A link to the file on another site that lets pages read it.
    await page.click('#exercise-close');
    const site = createServer((request, response) => {
      response.writeHead(200, { 'content-type': 'text/markdown', 'access-control-allow-origin': '*' }).end(copy);
    });
    await new Promise((listening) => site.listen(0, '127.0.0.1', listening));
    await page.goto(`${server.url}#exercise-url=${encodeURIComponent(`http://127.0.0.1:${site.address().port}/twice.md`)}`);
    await page.waitForFunction(() => document.getElementById('exercise-title').textContent === 'Twice');
    assert.equal(await editorText(page), 'var n = 1;\n');
    await new Promise((closed) => site.close(closed));
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
