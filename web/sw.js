// The service worker: the game starts and plays with the network off after
// one full visit, and a new build replaces the old copy cleanly.
//
// Two caches, each named by version: the build (page, code, manifest, icons)
// by the build's hash and the asset pack by the pack's hash, so a build that
// changes only code keeps the 68 MB pack it already has. Installing
// pre-caches the build and the pack's index; pack files are kept as the game
// fetches them (the page fetches the whole pack on every visit). On
// activation every cache of another version is deleted.
'use strict';

const VERSION = '@VERSION@';
const BUILD_CACHE = 'purrlux-build-' + VERSION;
const PACK_CACHE = 'purrlux-pack-@PACK_VERSION@';
const BUILD_FILES = [
  './', 'index.html', 'page.js?v=' + VERSION, 'purrlux.js?v=' + VERSION, 'purrlux.wasm?v=' + VERSION,
  'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png',
  'assets/index.json?v=' + VERSION,
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(BUILD_CACHE).then((cache) => cache.addAll(BUILD_FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('purrlux-') && name !== BUILD_CACHE && name !== PACK_CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page itself: the network first (so a new build shows up at once),
// the cached copy when offline.
async function page(request) {
  const cache = await caches.open(BUILD_CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) cache.put('index.html', response.clone());
    return response;
  } catch (e) {
    return (await cache.match('index.html')) || Response.error();
  }
}

// Versioned files never change under their name: the cache first.
async function cached(cacheName, request) {
  const cache = await caches.open(cacheName);
  const hit = await cache.match(request);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok) cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
  } else if (url.pathname.includes('/assets/') && !url.pathname.endsWith('/assets/index.json')) {
    event.respondWith(cached(PACK_CACHE, request));
  } else {
    event.respondWith(cached(BUILD_CACHE, request));
  }
});
