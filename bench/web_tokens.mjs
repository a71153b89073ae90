#!/usr/bin/env node
// Web highlighting benchmark: how quickly the playground's editor shows the colours of an
// edited script, whose tokens the checker's worker lexes (web/page/tokens.js), in headless
// Chromium (web/test/support.mjs; the page built with cmake --build build --target web, and
// web/'s npm packages installed). For a small script and the largest one the table holds
// (4,095 tokens and the end token): the time from the worker's answer to the highlight layer
// rebuilt and laid out when the whole script is new (an example chosen, a link opened); then
// over 40 keys typed into a comment:
//   - from the worker's answer to the highlight layer rebuilt and laid out (the page's work);
//   - from the key down to the same (the worker's round trip included).
// Medians and the slowest of each.
//
//   bench/web_tokens.mjs
import { launch, openPlayground, serve, setScript } from '../web/test/support.mjs';

const KEYS = 40;

// Before the page's scripts: notes when the checker's worker answers with tokens and when a
// key goes down, and, once the layer is coloured from its own text's tokens, lays it out and
// notes both times.
function instrument() {
  const NativeWorker = window.Worker;
  window.Worker = class extends NativeWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', ({ data }) => {
        if (data?.tokens) window.answered = performance.now();
      });
    }
  };
  window.samples = [];
  document.addEventListener('keydown', () => (window.keyDown = performance.now()), true);
  document.addEventListener('DOMContentLoaded', () => {
    const layer = document.querySelector('.editor-highlight');
    new MutationObserver(() => {
      if (layer.dataset.tokens !== 'current') return;
      layer.getBoundingClientRect();
      const now = performance.now();
      window.samples.push({ afterAnswer: now - window.answered, afterKey: now - window.keyDown });
    }).observe(layer, { attributes: true, attributeFilter: ['data-tokens'] });
  });
}

// A script of lines like a learner's, `tokens` tokens long (each line but the first two and the
// last has 8, and a comment to type in).
function script(tokens) {
  const lines = ['var total = 0;', 'var i = 0;'];
  let count = 10;
  while (count + 8 <= tokens) {
    lines.push(`total = total + i * ${lines.length}; # running sum`);
    count += 8;
  }
  lines.push(';'.repeat(tokens - count));
  return lines.join('\n') + '\n';
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve();
const browser = await launch();
const rows = [];
try {
  const page = await openPlayground(browser.context, server.url, instrument);
  for (const [label, text] of [['small script (40 tokens)', script(40)], ['largest script (4,095 tokens)', script(4095)]]) {
    await page.evaluate(() => (window.samples = []));
    await setScript(page, text);
    await page.waitForSelector('.editor-highlight[data-tokens="current"]');
    const whole = await page.evaluate(() => window.samples.at(-1).afterAnswer);
    rows.push([`${label}: answer to colours, the whole script new`, `${whole.toFixed(1)} ms`]);
    await page.focus('.editor-input');
    // Into the comment at the end of the third line: the tokens stay as many.
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('End');
    await page.evaluate(() => (window.samples = []));
    for (let key = 0; key < KEYS; key++) {
      await page.keyboard.type(key % 2 ? ' ' : 'x');
      await page.waitForFunction((count) => window.samples.length > count, key);
    }
    const samples = await page.evaluate(() => window.samples);
    const answer = samples.map((s) => s.afterAnswer);
    const key = samples.map((s) => s.afterKey);
    rows.push([`${label}: answer to colours, median / slowest`, `${median(answer).toFixed(1)} / ${Math.max(...answer).toFixed(1)} ms`]);
    rows.push([`${label}: key to colours, median / slowest`, `${median(key).toFixed(1)} / ${Math.max(...key).toFixed(1)} ms`]);
  }
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
const width = Math.max(...rows.map(([label]) => label.length));
for (const [label, value] of rows) console.log(`${label.padEnd(width)}  ${value.padStart(16)}`);
