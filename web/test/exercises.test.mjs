// Exercises: how an exercise file is read and where a case's declarations go, then Check in
// headless Chromium on every exercise of the course's solution, on one exercise's start
// script, a hard-coded answer and a loop that never ends, the learner's script kept and
// shared, and a teacher's exercise from a file and from a link.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { caseName, givenNames, judge, parseExercise, withGivens } from '../page/exercise.js';
import { checkerBinary, editorText, openPlayground, repoDir, runNative, setScript, withPlayground } from './support.mjs';

const names = readdirSync(join(repoDir, 'exercises')).filter((name) => name.endsWith('.md')).sort();
const read = (name) => parseExercise(readFileSync(join(repoDir, 'exercises', name), 'utf8'));

// ulvane-check run on an exercise's text, in a folder of its own that it leaves: what it
// says of the exercise (null when it can check with it) and, with --exercise-copy, the copy.
function nativeExercise(text, copy = false) {
  const dir = mkdtempSync(join(tmpdir(), 'ulvane-exercise-'));
  try {
    const file = join(dir, 'exercise.md');
    writeFileSync(file, text);
    writeFileSync(join(dir, 'script.ulv'), '');
    const args = copy ? ['--exercise-copy', file] : ['--exercise', file, join(dir, 'script.ulv')];
    const ran = spawnSync(checkerBinary, args, { encoding: 'utf8' });
    const said = ran.status === 2 ? ran.stderr.replace(`ulvane-check: ${file}: `, '').replace(/\n$/, '') : null;
    return { error: said, copy: ran.stdout };
  } finally {
    rmSync(dir, { recursive: true });
  }
}

describe('exercise files', () => {
  test('blocks, hints and task are told apart, and a learner\'s copy reads as one', () => {
    const text = [
      '# Double', '', 'Print `n` twice.', '', '```output', '# not a title', '## not a section', '```',
      '```ulvane start', 'var n = 1;', '```', '```ulvane expected', '2', '```',
      '````ulvane expected no-newline', '```', '4', '````',
      '```ulvane givens', 'var n = 1;', '', 'var n = 2; var s = "a;b";', '```',
      '## Hints', '- one', '- two, which', '  goes on', '', '## After', 'more task',
    ].join('\r\n');
    const exercise = parseExercise(text);
    assert.equal(exercise.title, 'Double');
    assert.equal(exercise.task, 'Print `n` twice.\n\n```output\n# not a title\n## not a section\n```\n## After\nmore task');
    assert.equal(exercise.start, 'var n = 1;\n');
    assert.equal(exercise.solution, null);
    assert.deepEqual(exercise.expected, ['2\n', '```\n4']);
    assert.deepEqual(exercise.givens, ['var n = 1;', 'var n = 2; var s = "a;b";']);
    assert.deepEqual(exercise.hints, ['one', 'two, which goes on']);
    assert.deepEqual(exercise.errors, []);
    assert.deepEqual(exercise.given, ['n', 's']);
    assert.equal(caseName(exercise.givens[1]), 'n = 2, s = "a;b"');
  });

  test('a file is refused as ulvane-check refuses it, in its words', () => {
    const start = '```ulvane start\nvar n = 1;\n```\n';
    const solution = '```ulvane solution\nprint(n);\n```\n';
    const givens = (...lines) => `\`\`\`ulvane givens\n${lines.join('\n')}\n\`\`\`\n`;
    const files = [
      [`# T\n${start}${solution}${givens('var n = 1;', '  var n = 2;  var m = -(n + 1) * 2;', 'var n = 3; var s = "a;\\"b";')}`, null],
      [`# T\r\n${start}${solution}${givens('var n = 1;', 'var n = 2;')}`.replace(/\n/g, '\r\n'), null],
      [`${start}${solution}${givens('var n = 1;', 'var n = 2;')}`, null],
      [`# T\n${start}`, "no cases: the 'ulvane givens' block is missing or empty"],
      [`# T\n${solution}${givens('var n = 1;')}`, "no 'ulvane start' block"],
      [`# T\n${start}${start}`, "a second 'ulvane start' block, on line 5"],
      [`# T\n${start}${solution}\`\`\`ulvane givens\nvar n = 1;\n`, 'the block opened on line 8 is never closed'],
      [`# T\n${start}${givens('var n = 1;')}`, "no 'ulvane solution' block and no 'ulvane expected' blocks"],
      [`# T\n${start}${solution}\`\`\`ulvane expected\n1\n\`\`\`\n${givens('var n = 1;')}`, 'both a solution and expected outputs'],
      [`# T\n${start}\`\`\`ulvane expected\n1\n\`\`\`\n${givens('var n = 1;', 'var n = 2;')}`, '1 expected outputs for 2 cases'],
      [`# T\n${start}${solution}${givens('var n = 1;', 'print(n);')}`, "case 2: 'print(n);' is not a line of var declarations"],
      ...['var n = 1; # one', 'var n = 1', 'var n = ;', 'var print = 1;', 'var n = {1};', 'var n = "a" + 1;', 'var n = 1; x'].map(
        (line) => [`# T\n${start}${solution}${givens('var n = 1;', line)}`, `case 2: '${line}' is not a line of var declarations`]),
    ];
    for (const [text, error] of files) {
      assert.deepEqual(parseExercise(text).errors, error ? [error] : [], text);
      assert.equal(nativeExercise(text).error, error, text);
    }
    assert.deepEqual(givenNames('var a = 3; var b_2 = "x;y"; var a = b_2;'), ['a', 'b_2', 'a']);
  });

  test('a learner\'s copy that ulvane-check writes reads as the expected outputs of its solution', () => {
    for (const name of ['13-countdown.md', '22-triangle.md']) {
      const exercise = read(name);
      const copy = parseExercise(nativeExercise(readFileSync(join(repoDir, 'exercises', name), 'utf8'), true).copy);
      assert.deepEqual(copy.errors, [], name);
      assert.equal(copy.solution, null, name);
      assert.deepEqual(copy.expected, exercise.givens.map((given) => runNative(withGivens(exercise.solution, given)).stdout), name);
    }
  });

  test('a case\'s declarations go on the first line, after a header directive, without a newline', () => {
    const given = 'var n = 5;';
    assert.equal(withGivens('print(n);\n', given), 'var n = 5; print(n);\n');
    assert.equal(withGivens('# a comment\nprint(n);', given), 'var n = 5; # a comment\nprint(n);');
    assert.equal(withGivens('# first\n  sg<nel>\r\nprint(n);', given), '# first\n  sg<nel>\r\nvar n = 5; print(n);');
    assert.equal(withGivens('sg<nel>', given), 'sg<nel>\nvar n = 5; ');
    // After an empty line, sg<...> is no directive.
    assert.equal(withGivens('\nsg<nel>\n', given), 'var n = 5; \nsg<nel>\n');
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
      { passed: false, why: 'failed: the output differs from the expected one only in blanks', blanksOnly: true, line: 1 });
    assert.deepEqual(judge('a\nb\n', ran('a\nc\n')),
      { passed: false, why: 'failed: the output differs from the expected one', blanksOnly: false, line: 2 });
    // A lone CR is no blank.
    assert.equal(judge('ab\n', ran('a\rb\n')).blanksOnly, false);
    assert.equal(judge('a\n', ran('a\n', 1, { stderr: '[Error at line 2] x\n' })).why, 'failed: [Error at line 2] x');
    assert.equal(judge('a\n', ran('a\n', 0, { stderr: 'x\n' })).passed, false, 'anything on standard error fails');
    assert.equal(judge('a\n', ran('a\n', null, { stopped: 'steps' })).why, 'stopped: a loop that never ends?');
    assert.equal(judge('a\n', ran('a\n', null, { stopped: 'output' })).why, 'stopped: it printed more than 65536 bytes');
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
    assert.ok(result.cases.some((c) => /^Case \d+ \(.*\) (failed|stopped)/.test(c)), 'the start script fails a case');
    assert.equal(result.solution, false, 'no solution before every case passes');
    assert.equal(await page.isVisible('#exercise-solution'), false);

    const first = runNative(withGivens(exercise.solution, exercise.givens[0])).stdout;
    await setScript(page, literally(first));
    result = await check(page);
    assert.match(result.cases[0], /^Case 1 \(.*\) passed\.$/);
    assert.ok(result.cases.slice(1).some((c) => c.includes('differs from the expected one')), 'the answer fails another case');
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
    assert.match(result.cases[0], /^Case 1 \(.*\) stopped: it printed more than 65536 bytes\.$/);
    assert.match(await page.textContent('#exercise-results .case-failed'), /and [\d,]+ more lines$/, 'not every line of it is shown');

    // Blanks only: made visible.
    await setScript(page, literally(first.replace(/\n/g, ' \n')));
    result = await check(page);
    assert.match(await page.textContent('#exercise-results .case-failed'), /only in blanks.*·↵/s);
    assert.deepEqual(page.problems, []);
  });

  test('under an exercise the checker counts the given names as declared and warns of one set before it is read', async () => {
    const { server, browser } = session;
    const page = await openPlayground(browser.context, `${server.url}#exercise=13-countdown`);
    const listed = () => page.$$eval('#problems-list li', (items) => items.map((li) => li.textContent));
    await setScript(page, 'var n = 3;\nn = 7;\nprint(n);\n');
    await page.waitForFunction(() => document.getElementById('problems-list').textContent.includes('[given-lost]'));
    const problems = await listed();
    assert.equal(problems.length, 1, `the learner's own var n is no second var: ${problems}`);
    assert.match(problems[0], /line 2, column 1: n is set here before it is read/);
    // Outside the exercise, n is no given.
    await page.click('#exercise-close');
    await setScript(page, 'var n = 3;\nn = 7;\nprint(n);\nprint(m);\n');
    await page.waitForFunction(() => document.getElementById('problems-list').textContent.includes('[undefined-variable]'));
    assert.ok((await listed()).every((problem) => !problem.includes('[given-lost]')));
    assert.deepEqual(page.problems, []);
    await page.close();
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
    // The pane keeps the last title while hidden: wait for it to be shown again.
    await page.waitForFunction(() => !document.getElementById('exercise').hidden &&
      document.getElementById('exercise-title').textContent === 'Twice');
    assert.equal(await editorText(page), 'var n = 1;\n');
    await new Promise((closed) => site.close(closed));

    // The learner's copy ulvane-check writes of a course exercise checks as the exercise does.
    const countdown = read('13-countdown.md');
    const written = nativeExercise(readFileSync(join(repoDir, 'exercises', '13-countdown.md'), 'utf8'), true).copy;
    await page.setInputFiles('#exercise-file', { name: 'copy.md', mimeType: 'text/markdown', buffer: Buffer.from(written) });
    await page.waitForFunction((title) => document.getElementById('exercise-title').textContent === title, countdown.title);
    assert.equal(await page.isVisible('#exercise-faults'), false);
    await setScript(page, countdown.solution);
    assert.match((await check(page)).verdict, /^Passed 3 of 3 cases: every case passes/);
    await setScript(page, countdown.start);
    assert.match((await check(page)).verdict, /^Passed 1 of 3 cases\./);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
