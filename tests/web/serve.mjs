// Serves the built page on 127.0.0.1 with the types the browser wants (a
// .wasm must come as application/wasm). Run on its own it prints the address:
//   node serve.mjs BUILD_DIR [PORT]     (PORT 0 or none: 8080, else a free one)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

/// Serves `dir` on 127.0.0.1 at `port` (0: any free one); resolves to { url, close }.
export function serve(dir, port = 0) {
  const server = createServer(async (req, res) => {
    // Only files under `dir`: ".." never climbs out of it.
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    try {
      const body = await readFile(join(dir, path === '/' ? 'index.html' : path));
      res.writeHead(200, { 'Content-Type': TYPES[extname(path)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((closed) => server.close(closed)),
    }));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = resolve(process.argv[2] ?? '.');
  const wanted = Number(process.argv[3] ?? 8080);
  const { url } = await serve(dir, wanted).catch(() => serve(dir, 0));
  console.log(`PalmClash is served at ${url} (Ctrl+C stops it)`);
}
