#!/usr/bin/env node
// Web output benchmark: how fast the playground's page delivers output, in headless Chromium
// (web/test/support.mjs; the page built with cmake --build build --target web, and web/'s npm
// packages installed). The browser tests check what happens; this measures how quickly:
//   - 100,000 printed lines: the page's time from Run to the end (best of 3) against the
//     native binary's with its output to a file (best of 3);
//   - Stop: the time from the click until the run has ended, for four kinds of run;
//   - a flood of output: over two seconds, the longest a 10 ms timer in the page had to wait
//     and the messages the workers sent, then the time seven typed keys take to show.
//
//   bench/web_output.mjs
import {
  countWorkerMessages, finishedRun, launch, openPlayground, serve, setScript, timeNative,
} from '../web/test/support.mjs';

const ended = () => !document.body.classList.contains('running');

async function timeUntil(page, selector, done, arg) {
  const start = performance.now();
  await page.click(selector);
  await page.waitForFunction(done, arg, { polling: 10 });
  return performance.now() - start;
}

const server = await serve();
const browser = await launch();
const rows = [];
try {
  const page = await openPlayground(browser.context, server.url);
  const lines = 'var i = 0;\nwhile (i < 100000) {\n  print("line", i);\n  i = i + 1;\n}\n';
  await setScript(page, lines);
  let best = Infinity;
  for (let time = 0; time < 3; time++) {
    best = Math.min(best, await timeUntil(page, '#run', ended));
    if ((await finishedRun(page)).status !== 'exit status 0') throw new Error('the 100,000 lines did not run');
  }
  const native = timeNative(lines);
  rows.push(['100,000 printed lines, page', `${best.toFixed(0)} ms`]);
  rows.push(['100,000 printed lines, native', `${native.toFixed(0)} ms`]);
  rows.push(['page / native', `${(best / native).toFixed(2)} ×`]);

  const runs = [
    ['Stop: Run, silent endless loop', '#run', 'while (1) { }\n', 'Running…'],
    ['Stop: Run, endless flood of output', '#run',
      'var i = 0;\nwhile (1) { print("flood", i, "of lines that never ends"); i = i + 1; }\n', 'Running…'],
    ['Stop: Step, printing endless loop', '#step', 'var i = 0;\nwhile (1) { print(i); i = i + 1; }\n',
      'running on unrecorded'],
    ['Stop: Step, silent endless loop', '#step', 'while (1) { }\n', 'running on unrecorded'],
  ];
  for (const [label, button, script, underWay] of runs) {
    await setScript(page, script);
    await page.click(button);
    await page.waitForFunction((text) => document.getElementById('status').textContent.includes(text), underWay);
    rows.push([label, `${(await timeUntil(page, '#stop', ended)).toFixed(0)} ms`]);
  }
  await page.close();

  const flood = await openPlayground(browser.context, server.url, countWorkerMessages);
  await setScript(flood, 'var i = 0;\nwhile (1) {\n  print("a long line of output number", i, "and more text after it");\n  i = i + 1;\n}\n');
  await flood.click('#run');
  await flood.waitForFunction(() => document.getElementById('stdout').textContent.length > 100_000);
  const before = await flood.evaluate(() => window.workerMessages);
  const longest = await flood.evaluate(
    () =>
      new Promise((done) => {
        let last = performance.now();
        let longest = 0;
        const end = last + 2000;
        const tick = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          if (now < end) setTimeout(tick, 10);
          else done(longest);
        };
        setTimeout(tick, 10);
      }),
  );
  const messages = (await flood.evaluate(() => window.workerMessages)) - before;
  rows.push(['flood: longest wait of a 10 ms timer', `${longest.toFixed(0)} ms`]);
  rows.push(['flood: worker messages in 2 s', String(messages)]);
  await flood.focus('.editor-input');
  await flood.keyboard.press('End');
  const start = performance.now();
  await flood.keyboard.type('# typed');
  rows.push(['flood: seven typed keys', `${(performance.now() - start).toFixed(0)} ms`]);
  await flood.click('#stop');
  await finishedRun(flood);
} finally {
  await browser.close();
  await server.close();
}
const width = Math.max(...rows.map(([label]) => label.length));
for (const [label, value] of rows) console.log(`${label.padEnd(width)}  ${value.padStart(8)}`);
