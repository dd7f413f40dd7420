// A small static server for the browser game (scripts/web.sh and the
// browser tests): the right MIME types (application/wasm lets the browser
// compile while downloading), "no-cache" so a new build is picked up at once
// (the service worker does the caching), gzip for the code, and nothing
// outside the served folder.
//   node web/serve.mjs DIR [PORT] [HOST]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.mp3': 'audio/mpeg', '.wav': 'audio/wav', '.plist': 'application/xml',
  '.fnt': 'text/plain; charset=utf-8', '.ExportJson': 'application/json', '.txt': 'text/plain; charset=utf-8',
};
const COMPRESSED = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest', '.plist', '.fnt', '.ExportJson']);

// For the browser tests: options.hold(name) gives a promise that holds the
// answer for that file until it settles (a slow line), or nothing to answer
// at once; options.answer(name) gives the bytes to send instead of the file's,
// or nothing to send the file.
export function serve(root, port, host = '127.0.0.1', options = {}) {
  const base = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + name);
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const held = options.hold?.(name);
    if (held) await held;
    const own = options.answer?.(name);
    if (own !== undefined) {
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache' });
      res.end(own);
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const ext = path.extname(file);
      const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      const gzip = COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      if (gzip) headers['Content-Encoding'] = 'gzip'; else headers['Content-Length'] = stat.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') return res.end();
      const stream = fs.createReadStream(file);
      (gzip ? stream.pipe(zlib.createGzip({ level: 6 })) : stream).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error('usage: node web/serve.mjs SITE_DIR [PORT] [HOST] (SITE_DIR holds index.html)');
    process.exit(2);
  }
  const server = await serve(root, Number(port), host);
  console.log(`Purrlux: http://${host}:${server.address().port}/`);
}
