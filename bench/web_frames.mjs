// The browser build's frame benchmark, in headless Chromium (software WebGL 2
// on SwiftShader, so the numbers are a floor, not a phone's): page load to the
// first drawn frame, frames per second and frame-time percentiles over a match
// the built-in bot plays, and the sizes of what a player downloads.
//   scripts/build-web palmclash && node bench/web_frames.mjs build/web [ROUNDS]
import { readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { ConsoleTrace, launchChromium, serve } from '../tests/web/browser.mjs';

const buildDir = resolve(process.argv[2] ?? 'build/web');
const rounds = Number(process.argv[3] ?? 2);

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
console.log('download (raw / gzip -9):');
for (const name of ['index.html', 'palmclash.js', 'palmclash.wasm', 'palmclash.data']) {
  const bytes = readFileSync(join(buildDir, name));
  console.log(`  ${name.padEnd(16)} ${kb(statSync(join(buildDir, name)).size).padStart(9)} / ${kb(gzipSync(bytes, { level: 9 }).length).padStart(9)}`);
}

const browser = await launchChromium();
if (browser.skip) {
  console.log(`web_frames: skipped: ${browser.skip}`);
  process.exit(0);
}
const server = await serve(buildDir);
try {
  const page = await (await browser.newContext({ viewport: { width: 540, height: 960 } })).newPage();
  // Every animation frame's time stamp, from the very first one, and how long
  // each of the game's frame callbacks ran (its share of the frame: the
  // browser may pace frames at 60 Hz while the game takes less).
  await page.addInitScript(() => {
    window.__frames = [];
    window.__work = [];
    const raf = window.requestAnimationFrame.bind(window);
    const tick = (t) => { window.__frames.push(t); raf(tick); };
    raf(tick);
    window.requestAnimationFrame = (cb) => raf((t) => {
      const start = performance.now();
      cb(t);
      window.__work.push([start, performance.now() - start]);
    });
  });
  const trace = new ConsoleTrace(page);
  await page.goto(`${server.url}index.html?trace&seed=1&autoplay=${rounds}`);
  await trace.event('first_frame', {}, { ms: 120000 });
  const firstFrameMs = await page.evaluate(() => Module.palmclashFirstFrameMs);
  // A match: from the in-match screen to the round end screen, `rounds` times.
  const spans = [];
  let from = 0;
  for (let i = 0; i < rounds; ++i) {
    await trace.event('screen', { name: 'GAME_PLAY_PANEL' }, { from, ms: 120000 });
    const t0 = await page.evaluate(() => performance.now());
    from = trace.events.length;
    await trace.event('screen', { name: 'LEVEL_COMPLETE_PANEL' }, { from, ms: 300000 });
    spans.push([t0, await page.evaluate(() => performance.now())]);
    from = trace.events.length;
  }
  const stamps = await page.evaluate(() => window.__frames);
  const inMatch = (t) => spans.some(([a, b]) => t >= a && t <= b);
  const work = (await page.evaluate(() => window.__work)).filter(([t]) => inMatch(t)).map(([, d]) => d).sort((a, b) => a - b);
  const times = [];
  for (let i = 1; i < stamps.length; ++i)
    if (spans.some(([a, b]) => stamps[i - 1] >= a && stamps[i] <= b)) times.push(stamps[i] - stamps[i - 1]);
  times.sort((a, b) => a - b);
  const pctOf = (list, p) => list[Math.min(list.length - 1, Math.floor((p / 100) * list.length))].toFixed(1);
  const pct = (p) => pctOf(times, p);
  const total = spans.reduce((s, [a, b]) => s + (b - a), 0);
  console.log(`page load to first drawn frame: ${firstFrameMs.toFixed(0)} ms`);
  console.log(`match (${rounds} rounds, ${(total / 1000).toFixed(1)} s, ${times.length} frames): ` +
              `${((1000 * times.length) / total).toFixed(1)} fps; frame time p50 ${pct(50)} ms, p90 ${pct(90)} ms, ` +
              `p99 ${pct(99)} ms, max ${times.at(-1).toFixed(1)} ms`);
  console.log(`the game's frame callback: p50 ${pctOf(work, 50)} ms, p90 ${pctOf(work, 90)} ms, ` +
              `p99 ${pctOf(work, 99)} ms, max ${work.at(-1).toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.close();
}
