// What the page test, the screenshots and the frame benchmark share: the
// built page served on localhost, Debian's chromium started headless with
// WebGL 2 on SwiftShader, and the game's trace read from the console.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

export { serve } from './serve.mjs';

/// Chromium from PATH, headless, WebGL 2 through SwiftShader. Resolves to the
/// browser, or to { skip: reason } when there is none or it cannot start.
export async function launchChromium() {
  let executablePath;
  try {
    executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  } catch {
    return { skip: 'no chromium on PATH (scripts/install-deps --web installs it)' };
  }
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  try {
    return await chromium.launch({ executablePath, headless: true, args, timeout: 60000 });
  } catch (e) {
    return { skip: `Chromium cannot start: ${String(e.message).split('\n')[0]}` };
  }
}

/// The game's trace, read from the page's console: every line that parses
/// as a trace event, in order, plus a way to wait for one.
export class ConsoleTrace {
  constructor(page) {
    this.events = [];
    this.lines = [];
    this.waiters = [];
    page.on('console', (msg) => this.take(msg.text()));
    page.on('pageerror', (e) => this.lines.push(`pageerror: ${e.message}`));
  }
  take(text) {
    this.lines.push(text);
    let ev;
    try { ev = JSON.parse(text); } catch { return; }
    if (!ev || typeof ev.ev !== 'string') return;
    this.events.push(ev);
    this.waiters = this.waiters.filter((w) => !(w.match(ev) && (w.resolve(ev), true)));
  }
  /// Resolves with the first event from `from` on (an index into events)
  /// that `match` accepts; rejects after `ms`.
  wait(match, { from = 0, ms = 60000, what = 'an event' } = {}) {
    const found = this.events.slice(from).find(match);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${what} within ${ms / 1000} s; the console said:\n  ` +
        this.lines.slice(-15).join('\n  '))), ms);
      this.waiters.push({ match, resolve: (ev) => { clearTimeout(timer); resolve(ev); } });
    });
  }
  event(name, fields = {}, options = {}) {
    return this.wait((ev) => ev.ev === name && Object.entries(fields).every(([k, v]) => ev[k] === v),
      { what: `"${name}" ${JSON.stringify(fields)}`, ...options });
  }
}

/// Where a point of the UI's 1080x1920 reference canvas (origin at the
/// centre, y up) lands on the page, scaled as the game's canvas is (width
/// and height matched halfway).
export async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const scale = Math.sqrt((r.width / 1080) * (r.height / 1920));
  return { x: r.left + r.width / 2 + x * scale, y: r.top + r.height / 2 - y * scale };
}
