// Assembles the served folder of the browser game:
//   node web/make_site.mjs --site build/web/site --web web --pack build/release/assets
// Beside the linked purrlux.js/.wasm it puts the page (index.html, page.js),
// the service worker, the web app manifest, the icons from the pack, and the
// pack itself (hard links where the file system allows, else copies) with
// assets/index.json: every file with its size, split into what the title and
// the main screen need ("boot") and the cats' animations ("cats").
// The build's version is a hash of everything served, so a new build gets
// new cache names and the service worker replaces the old copy cleanly.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const THEME_COLOUR = '#ffd23f';
const BACKGROUND_COLOUR = '#000000';
// Each cat's animation lives in its own folder of neko/; nothing on the
// title or the main screen is drawn from there until a cat is shown.
const CAT_PREFIX = 'neko/';
const ICONS = [
  { file: 'web/icon-192.png', size: 192 },
  { file: 'web/icon-512.png', size: 512 },
  { file: 'web/icon-maskable-512.png', size: 512, purpose: 'maskable' },
];

function fail(message) {
  console.error('make_site: ' + message);
  process.exit(1);
}

function args() {
  const out = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || argv[i + 1] === undefined) fail('usage: --site DIR --web DIR --pack DIR');
    out[argv[i].slice(2)] = argv[i + 1];
  }
  for (const key of ['site', 'web', 'pack']) if (!out[key]) fail('missing --' + key);
  return out;
}

function listFiles(root) {
  const out = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile()) out.push(path.relative(root, full).split(path.sep).join('/'));
    }
  };
  walk(root);
  return out;
}

// Same content already there (same size and not older): keep it.
function place(from, to) {
  const source = fs.statSync(from);
  try {
    const target = fs.statSync(to);
    if (target.size === source.size && target.mtimeMs >= source.mtimeMs) return;
    fs.rmSync(to);
  } catch { /* not there yet */ }
  fs.mkdirSync(path.dirname(to), { recursive: true });
  try {
    fs.linkSync(from, to);
  } catch {
    fs.copyFileSync(from, to);
  }
}

function hashFiles(root, names) {
  const hash = createHash('sha256');
  for (const name of names) {
    hash.update(name + '\0');
    hash.update(fs.readFileSync(path.join(root, name)));
  }
  return hash.digest('hex').slice(0, 16);
}

const { site, web, pack } = args();
if (!fs.existsSync(path.join(pack, 'logo.png'))) fail(`no asset pack in ${pack} (build the release preset first)`);
for (const name of ['purrlux.js', 'purrlux.wasm']) {
  if (!fs.existsSync(path.join(site, name))) fail(`${name} is missing in ${site}`);
}

// The pack and its index.
const packFiles = listFiles(pack).filter((name) => !name.endsWith('.stamp'));
for (const name of packFiles) place(path.join(pack, name), path.join(site, 'assets', name));
const entry = (name) => [name, fs.statSync(path.join(pack, name)).size];
const index = {
  format: 'purrlux-web-pack',
  version: hashFiles(pack, packFiles),
  boot: packFiles.filter((n) => !n.startsWith(CAT_PREFIX)).map(entry),
  cats: packFiles.filter((n) => n.startsWith(CAT_PREFIX)).map(entry),
};
fs.writeFileSync(path.join(site, 'assets', 'index.json'), JSON.stringify(index));

// Icons: drawn by the asset baker into the pack.
fs.mkdirSync(path.join(site, 'icons'), { recursive: true });
const icons = [];
for (const icon of ICONS) {
  const from = path.join(pack, icon.file);
  if (!fs.existsSync(from)) fail(`the pack has no ${icon.file}`);
  const name = path.basename(icon.file);
  place(from, path.join(site, 'icons', name));
  icons.push({ src: 'icons/' + name, sizes: `${icon.size}x${icon.size}`, type: 'image/png',
               ...(icon.purpose ? { purpose: icon.purpose } : {}) });
}

const code = createHash('sha256');
for (const name of ['purrlux.js', 'purrlux.wasm']) code.update(fs.readFileSync(path.join(site, name)));
for (const name of ['index.html', 'page.js', 'sw.js']) code.update(fs.readFileSync(path.join(web, name)));
code.update(index.version);
const version = code.digest('hex').slice(0, 16);

const fill = (text) => text.replaceAll('@VERSION@', version).replaceAll('@PACK_VERSION@', index.version)
  .replaceAll('@THEME_COLOUR@', THEME_COLOUR);
fs.writeFileSync(path.join(site, 'index.html'), fill(fs.readFileSync(path.join(web, 'index.html'), 'utf8')));
fs.writeFileSync(path.join(site, 'page.js'), fs.readFileSync(path.join(web, 'page.js')));
fs.writeFileSync(path.join(site, 'sw.js'), fill(fs.readFileSync(path.join(web, 'sw.js'), 'utf8')));
fs.writeFileSync(path.join(site, 'manifest.webmanifest'), JSON.stringify({
  name: 'Purrlux',
  short_name: 'Purrlux',
  lang: 'ja',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  theme_color: THEME_COLOUR,
  background_color: BACKGROUND_COLOUR,
  icons,
}, null, 2));
fs.writeFileSync(path.join(site, 'version.txt'), version + '\n');
const bootBytes = index.boot.reduce((sum, [, size]) => sum + size, 0);
const catBytes = index.cats.reduce((sum, [, size]) => sum + size, 0);
console.log(`make_site: version ${version}; pack ${index.boot.length} boot files (${bootBytes} bytes), ` +
            `${index.cats.length} cat files (${catBytes} bytes)`);
