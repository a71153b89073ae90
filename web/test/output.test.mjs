// Output delivery in headless Chromium: the worker sends output in batches, a line printed
// before a silent loop shows while the loop runs, Stop ends any run and nothing comes after
// it, and the page answers under a flood. How fast each of these happens is measured by
// bench/web_output.mjs, not judged here.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  countWorkerMessages, finishedRun, frames, openPlayground, runNative, setScript, withPlayground,
} from './support.mjs';

const ended = () => !document.body.classList.contains('running');

describe('output delivery', () => {
  const session = withPlayground();

  test('100,000 printed lines come in far fewer messages and end as the native run ends', async () => {
    const { server, browser } = session;
    const page = await openPlayground(browser.context, server.url, countWorkerMessages);
    const script = 'var i = 0;\nwhile (i < 100000) {\n  print("line", i);\n  i = i + 1;\n}\n';
    const native = runNative(script);
    await setScript(page, script);
    const before = await page.evaluate(() => window.workerMessages);
    await page.click('#run');
    const shown = await finishedRun(page);
    assert.equal(shown.status, 'exit status 0');
    assert.ok(native.stdout.endsWith(shown.stdout), 'the page shows the end of what the native binary prints');
    assert.match(shown.stdout, /^line \d+\n/);
    assert.ok(shown.stdout.endsWith('line 99999\n'));
    const messages = (await page.evaluate(() => window.workerMessages)) - before;
    assert.ok(messages < 10_000, `${messages} messages for 100,000 lines`);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('a line printed before an endless silent loop shows while the loop runs', async () => {
    const { page } = session;
    for (const script of [
      'print("first");\nwhile (1) { }\n',
      // A burst of lines just before the loop: the last of them is not held back either.
      'var i = 0;\nwhile (i < 5000) { print("line", i); i = i + 1; }\nprint("first");\nwhile (1) { }\n',
    ]) {
      await setScript(page, script);
      await page.click('#run');
      await page.waitForFunction(() => document.getElementById('stdout').textContent.endsWith('first\n'));
      assert.equal(await page.isVisible('body.running'), true);
      await page.click('#stop');
      assert.equal((await finishedRun(page)).status, 'Stopped');
    }
  });

  test('Stop ends any run, recorded or not, and no output comes after it', async () => {
    const { page } = session;
    // Button, script, and what shows that the run is under way.
    const runs = [
      ['#run', 'while (1) { }\n', 'Running…'],
      ['#run', 'var i = 0;\nwhile (1) { print("flood", i, "of lines that never ends"); i = i + 1; }\n', 'Running…'],
      ['#step', 'var i = 0;\nwhile (1) { print(i); i = i + 1; }\n', 'running on unrecorded'],
      ['#step', 'while (1) { }\n', 'running on unrecorded'],
    ];
    for (const [button, script, underWay] of runs) {
      await setScript(page, script);
      await page.click(button);
      await page.waitForFunction((text) => document.getElementById('status').textContent.includes(text), underWay);
      if (script.includes('print')) {
        await page.waitForFunction(() => document.getElementById('stdout').textContent.length > 0);
      }
      assert.equal(await page.isVisible('body.running'), true, script);
      await page.click('#stop');
      await page.waitForFunction(ended);
      assert.equal(await page.textContent('#status'), 'Stopped');
      const length = (await page.textContent('#stdout')).length;
      await frames(page);
      assert.equal((await page.textContent('#stdout')).length, length, 'no output comes after Stop');
    }
  });

  test('the page answers under an endless flood of output, which comes in batches', async () => {
    const { server, browser } = session;
    const page = await openPlayground(browser.context, server.url, countWorkerMessages);
    await setScript(page, 'var i = 0;\nwhile (1) {\n  print("line", i);\n  i = i + 1;\n}\n');
    await page.click('#run');
    await page.waitForFunction(() => document.getElementById('stdout').textContent.length > 100_000);
    // The number printed last, against the messages that brought the lines: far fewer.
    const counts = () =>
      page.evaluate(() => {
        const lines = document.getElementById('stdout').textContent.trimEnd().split('\n');
        return { printed: Number(lines[lines.length - 1].split(' ')[1]) + 1, messages: window.workerMessages };
      });
    const first = await counts();
    await page.waitForFunction((seen) => {
      const lines = document.getElementById('stdout').textContent.trimEnd().split('\n');
      return Number(lines[lines.length - 1].split(' ')[1]) > seen + 50_000;
    }, first.printed);
    const second = await counts();
    const lines = second.printed - first.printed;
    const messages = second.messages - first.messages;
    assert.ok(messages > 0 && messages * 20 <= lines, `${messages} messages for ${lines} lines`);
    // A person can still type, and the output keeps being drawn.
    const drawn = await page.textContent('#stdout');
    await page.focus('.editor-input');
    await page.keyboard.press('End');
    await page.keyboard.type('# typed');
    assert.ok((await page.inputValue('.editor-input')).includes('# typed'));
    await page.waitForFunction((before) => document.getElementById('stdout').textContent !== before, drawn);
    await page.click('#stop');
    assert.equal((await finishedRun(page)).status, 'Stopped');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
