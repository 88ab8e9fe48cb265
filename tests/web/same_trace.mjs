// The same seeded headless game in the browser build (under node) and in the
// native build writes the same trace. Usage:
//   node same_trace.mjs PALMCLASH_NODE_JS NATIVE_PALMCLASH
// Exit 0 when they agree, 1 when they differ, 77 (skipped) without a native program.
//
// Every line must be the same text. Both builds take their sinf, powf and
// the rest from the same libm code (the native one from third_party/musl-math),
// so even a thrown body's last bits agree.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const [nodeJs, native] = process.argv.slice(2);
if (!native || !existsSync(native)) {
  console.log(`same_trace: no native program to compare with ("${native ?? ''}"); skipped`);
  process.exit(77);
}
const here = dirname(fileURLToPath(import.meta.url));

function run(label, command, args, dataDir) {
  rmSync(dataDir, { recursive: true, force: true });
  const trace = join(tmpdir(), `same_trace_${process.pid}_${label}.jsonl`);
  const r = spawnSync(command, [...args, '--data-dir', dataDir, '--trace', trace], { encoding: 'utf8' });
  if (r.status !== 0) {
    console.error(`same_trace: the ${label} run failed (status ${r.status}):\n${r.stderr}`);
    process.exit(1);
  }
  const lines = readFileSync(trace, 'utf8').trimEnd().split('\n');
  rmSync(trace, { force: true });
  return lines;
}

const runs = [
  ['scripted duel', ['--headless', '--seed', '7', '--script', join(here, 'duel.jsonl')]],
  ['bot, three rounds', ['--headless', '--seed', '11', '--autoplay', '3']],
];
// Both runs use the same data folder, so even the paths in the trace agree.
const dataDir = mkdtempSync(join(tmpdir(), 'same_trace_'));
let failed = 0;
for (const [name, args] of runs) {
  const a = run('node', process.execPath, ['--no-experimental-fetch', nodeJs, ...args], dataDir);
  const b = run('native', native, args, dataDir);
  let exact = 0;
  const n = Math.max(a.length, b.length);
  for (let i = 0; i < n; ++i) {
    if (a[i] === b[i]) { ++exact; continue; }
    console.error(`same_trace: ${name}: line ${i + 1} differs\n  browser build: ${a[i]}\n  native build:  ${b[i]}`);
    ++failed;
    break;
  }
  console.log(`same_trace: ${name}: ${n} lines, ${exact} the same text`);
}
rmSync(dataDir, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
