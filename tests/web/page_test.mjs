// The browser build in headless Chromium, played as a player would: real
// clicks on the canvas from the home screen through a slap, the game's trace
// read from the console, the save kept across a reload, pictures kept.
//   node page_test.mjs BUILD_DIR      (BUILD_DIR holds index.html and its files)
// Exit 0 passed, 1 failed, 77 skipped (no Chromium that can start).
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { ConsoleTrace, launchChromium, pagePoint, serve } from './browser.mjs';

const buildDir = resolve(process.argv[2] ?? '.');
const shots = join(buildDir, 'page-test');
mkdirSync(shots, { recursive: true });

const browser = await launchChromium();
if (browser.skip) {
  console.log(`page test: skipped: ${browser.skip}`);
  process.exit(77);
}
const server = await serve(buildDir);
let failures = 0, passes = 0;
const check = (ok, what) => {
  console.log(`page test: ${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (ok) ++passes;
  else ++failures;
};
// A picture only once the game has drawn (a black one was seen once in a
// trial when taken too early): two more animation frames after the event.
const picture = async (page, name) => {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({ path: join(shots, `${name}.png`) });
};

try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  let trace = new ConsoleTrace(page);
  const url = `${server.url}index.html?trace&seed=5`;
  await page.goto(url);

  const first = await trace.event('first_frame');
  check(first.width === 540 && first.height === 960, `first frame drawn at ${first.width}x${first.height}`);
  await trace.event('screen', { name: 'HOME_PANEL' });
  await picture(page, 'home');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display === 'none'),
        'the loading bar is gone once the game runs');
  const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const audioBefore = await audioState();

  // START, then the three taps of a slap at the middle of the screen: the
  // one that starts the turn, the one that freezes the sideways sweep, the grade.
  const start = await pagePoint(page, 0, -420);
  await page.mouse.click(start.x, start.y);
  await trace.event('screen', { name: 'GAME_PLAY_PANEL' });
  // The tutorial takes a tap only once its prompt shows, so tap as a player
  // would: again every third of a second until the game answers.
  const middle = await pagePoint(page, 0, 0);
  const tapUntil = async (name, fields, from) => {
    const answer = trace.event(name, fields, { from });
    let answered = false;
    answer.then(() => { answered = true; }, () => { answered = true; });
    while (!answered) {
      await page.mouse.click(middle.x, middle.y);
      await Promise.race([answer.catch(() => {}), new Promise((r) => setTimeout(r, 330))]);
    }
    return answer;
  };
  let mark = trace.events.length;
  await tapUntil('meter', { phase: 'horizontal' }, mark);
  await picture(page, 'match');
  mark = trace.events.length;
  await tapUntil('meter', { phase: 'vertical' }, mark);
  const grade = await tapUntil('grade', {}, mark);
  const audioAfter = await audioState();
  check(audioBefore !== 'running' && audioAfter === 'running',
        `sound waits for the first tap (audio ${audioBefore} before the taps, ${audioAfter} after)`);
  const slap = await trace.event('slap', { by: 'player' }, { from: mark });
  check(slap.hitType === grade.hitType, `the slap landed as graded (${slap.hitType}, ${slap.damage} damage)`);
  const saved = await trace.event('save', {}, { from: mark });
  check(saved.ok === true, 'the record was saved after the slap');
  const ko = await trace.wait((ev) => ev.ev === 'ko', { from: mark, ms: 30000, what: 'a knock-out' }).catch(() => null);
  if (ko) {
    // The thrown fighter in the air, then the ruler where it came down.
    // (slow motion holds the throw for its first seconds)
    await page.waitForTimeout(2500);
    await picture(page, 'knockout');
    if (await trace.event('distance', {}, { from: mark, ms: 30000 }).catch(() => null)) await picture(page, 'ruler');
  }

  // Stored in IndexedDB before the reload; then the page reads it back.
  const lastSave = trace.events.filter((ev) => ev.ev === 'save' && ev.ok).at(-1);
  await page.waitForFunction(() => (Module.palmclashStoredSaves ?? 0) > 0, null, { timeout: 20000 });
  // The page going away ("pagehide") runs the quit path: the final save and
  // the "final" line. A real reload's console is gone before it can be
  // read, so the event is sent here first, as the browser would.
  const stored = await page.evaluate(() => Module.palmclashStoredSaves);
  const mark2 = trace.events.length;
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  const final = await trace.event('final', {}, { from: mark2, ms: 10000 }).catch(() => null);
  check(final && final.exit === 0, 'leaving the page runs the quit path (a "final" line, exit 0)');
  await page.waitForFunction((n) => Module.palmclashStoredSaves > n, stored, { timeout: 20000 }).catch(() => {});
  const before = trace;
  trace = new ConsoleTrace(page);
  await page.reload();
  await trace.event('first_frame');
  await trace.event('screen', { name: 'HOME_PANEL' });
  const logs = trace.events.filter((ev) => ev.ev === 'log').map((ev) => ev.text);
  check(!logs.some((t) => t.includes('starting a fresh record')), 'after the reload the game did not start a fresh record');
  const onDisk = await page.evaluate(() => JSON.parse(new TextDecoder().decode(FS.readFile('/save/palmclash.dat'))));
  const finalSave = before.events.filter((ev) => ev.ev === 'save' && ev.ok).at(-1) ?? lastSave;
  const sorted = (o) => JSON.stringify(Object.fromEntries(Object.entries(o).sort(([a], [b]) => (a < b ? -1 : 1))));
  const same = sorted(onDisk) === sorted(finalSave.record);
  check(same, 'the save read back after the reload is the last one written' +
    (same ? '' : `:\n  read    ${JSON.stringify(onDisk)}\n  written ${JSON.stringify(finalSave.record)}`));
  await picture(page, 'home_after_reload');

  // Resizes: the canvas keeps to the page's height in portrait, drawn in device pixels.
  await page.setViewportSize({ width: 720, height: 800 });
  await page.waitForFunction(() => document.getElementById('canvas').height === 800, null, { timeout: 5000 }).catch(() => {});
  const resized = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  check(resized.h === 800 && resized.cssW === 450 && resized.w === 450,
        `a resized page gets a 9:16 canvas of its height (${resized.cssW}x${resized.cssH} CSS, ${resized.w}x${resized.h} pixels)`);

  const menu = await page.evaluate(() => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return e.defaultPrevented;
  });
  check(menu, 'no context menu on the canvas');
  const errors = [...before.lines, ...trace.lines].filter((l) => /pageerror|WebGL: INVALID|GL_INVALID|no buffer is bound/.test(l));
  check(errors.length === 0, `no page or WebGL errors${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);

  // A phone: twice the pixels per CSS pixel, and a finger instead of a mouse.
  const phone = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const touchPage = await phone.newPage();
  const touchTrace = new ConsoleTrace(touchPage);
  await touchPage.goto(url);
  const hiDpi = await touchTrace.event('first_frame');
  check(hiDpi.width === 720 && hiDpi.height === 1280, `at devicePixelRatio 2 the frame has the device's pixels (${hiDpi.width}x${hiDpi.height})`);
  await touchTrace.event('screen', { name: 'HOME_PANEL' });
  const startAt = await pagePoint(touchPage, 0, -420);
  await touchPage.touchscreen.tap(startAt.x, startAt.y);
  check(await touchTrace.event('screen', { name: 'GAME_PLAY_PANEL' }, { ms: 10000 }).then(() => true, () => false),
        'a finger on START starts the match');
  await phone.close();
} catch (e) {
  console.log(`page test: FAILED: ${e.message}`);
  ++failures;
} finally {
  await browser.close();
  await server.close();
}
console.log(`page test: pictures in ${shots}`);
console.log(`page: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
