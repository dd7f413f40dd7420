// The page around the game: loads the asset pack into the game's file
// system, plays its sounds on Web Audio, keeps the player told about saving
// and downloads, and hands sharing and the notice page to the browser.
//
// Assets: assets/index.json lists every file of the pack in two groups.
// "boot" (everything the title and the main screen draw) is in the game's
// files before main() runs; "cats" (each cat's animation, most of the pack)
// streams in behind the game: first the folder of the cat the main screen
// shows (the game names it, catsFirst), for which the title holds the
// player's touches, then all the others while the player plays. The game
// asks how far they are (catsPercent) before it opens a screen that can
// show any cat (a draw, the book, a cat's page) and says so while they are
// not all in. After the first full visit the service worker serves all of
// it offline.
'use strict';

(function () {
  const version = window.PURRLUX_VERSION || 'dev';
  const $ = (id) => document.getElementById(id);
  const MAX_PARALLEL = 8;

  const state = { catsReady: false, catsDone: 0, catsTotal: 0, bootBytes: 0, catBytes: 0, failed: [],
    firstCat: '', firstCatFiles: 0, firstCatReady: false };

  function say(el, text) {
    el.textContent = text;
    el.hidden = !text;
  }

  // Pack files are kept in the pack's cache as they arrive (the service
  // worker reads the same cache), so one full visit is enough to play
  // offline even though the worker was not yet in charge of that visit.
  let packCache = null;
  async function fetchBytes(path) {
    const url = 'assets/' + encodeURI(path);
    let response = packCache ? await packCache.match(url) : undefined;
    if (!response) {
      response = await fetch(url);
      if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
      if (packCache) await packCache.put(url, response.clone()).catch(() => {});
    }
    return new Uint8Array(await response.arrayBuffer());
  }

  function writeFile(path, bytes) {
    const full = '/assets/' + path;
    Module.FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
    Module.FS.writeFile(full, bytes);
  }

  // Fetches every file, a few at a time; a file that fails is logged and
  // left out (the game draws a placeholder for it), never stops the rest.
  async function fetchAll(files, onFile) {
    let next = 0;
    async function worker() {
      while (next < files.length) {
        const [path, size] = files[next++];
        try {
          writeFile(path, await fetchBytes(path));
        } catch (e) {
          state.failed.push(path);
          console.warn('[Purrlux] asset not loaded: ' + e.message);
        }
        onFile(size);
      }
    }
    await Promise.all(Array.from({ length: Math.min(MAX_PARALLEL, files.length) }, worker));
  }

  // 100 only once every file has been tried (one that failed is left out).
  function catsPercent() {
    if (state.catsReady) return 100;
    return state.catsTotal ? Math.min(99, Math.floor((100 * state.catsDone) / state.catsTotal)) : 0;
  }

  // Shown only while the title waits for the main screen's cat: how far that one is.
  function showCatProgress() {
    if (state.firstCatReady) return say($('progress'), '');
    const percent = state.firstCatFiles ? Math.floor((100 * state.catsDone) / state.firstCatFiles) : 0;
    say($('progress'), 'ねこを よみこみ中… ' + Math.min(99, percent) + '%');
  }

  let index = null;
  async function loadBoot() {
    const response = await fetch('assets/index.json?v=' + version);
    if (!response.ok) throw new Error('assets/index.json: HTTP ' + response.status);
    index = await response.json();
    // Cache Storage exists only in secure contexts (https, localhost).
    if (window.caches) packCache = await caches.open('purrlux-pack-' + index.version).catch(() => null);
    await fetchAll(index.boot, (size) => (state.bootBytes += size));
  }

  async function loadCats() {
    state.catsTotal = index.cats.length;
    const first = state.firstCat ? index.cats.filter(([path]) => path.startsWith(state.firstCat)) : [];
    const rest = index.cats.filter((entry) => !first.includes(entry));
    state.firstCatFiles = first.length;
    const arrived = (size) => {
      state.catsDone += 1;
      state.catBytes += size;
      if (progressShown) showCatProgress();
    };
    await fetchAll(first, arrived);
    state.firstCatReady = true;
    say($('progress'), '');
    await fetchAll(rest, arrived);
    state.catsReady = true;
  }
  let progressShown = false;

  // ---- Web Audio --------------------------------------------------------
  const audio = {
    ctx: null, music: null, musicPath: '', musicLoop: true, buffers: new Map(), effects: new Map(),
    musicGain: null, effectGain: null, paused: false,

    // Once: the page makes the context early, and the game asks again.
    init() {
      if (this.ctx) return true;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      try {
        this.ctx = new Context();
      } catch (e) {
        console.warn('[Purrlux] no audio: ' + e);
        return false;
      }
      this.musicGain = this.ctx.createGain();
      this.effectGain = this.ctx.createGain();
      this.musicGain.connect(this.ctx.destination);
      this.effectGain.connect(this.ctx.destination);
      // Browsers start audio only from a user gesture.
      const unlock = () => {
        if (!this.paused && this.ctx.state !== 'running') this.ctx.resume();
      };
      for (const type of ['pointerdown', 'touchend', 'mousedown', 'keydown']) {
        document.addEventListener(type, unlock, { capture: true, passive: true });
      }
      return true;
    },
    known(path) { return this.buffers.has(path); },
    load(path, bytes) {
      const entry = { buffer: null, waiting: [] };
      this.buffers.set(path, entry);
      this.ctx.decodeAudioData(bytes.buffer).then((buffer) => {
        entry.buffer = buffer;
        for (const start of entry.waiting.splice(0)) start(buffer);
      }, (e) => console.warn('[Purrlux] cannot decode ' + path + ': ' + e));
    },
    unload(path) { this.buffers.delete(path); },
    // Runs start(buffer) now or once the file is decoded.
    whenDecoded(path, start) {
      const entry = this.buffers.get(path);
      if (!entry) return;
      if (entry.buffer) start(entry.buffer); else entry.waiting.push(start);
    },
    source(buffer, loop, gain) {
      const node = this.ctx.createBufferSource();
      node.buffer = buffer;
      node.loop = loop;
      node.connect(gain);
      node.start();
      return node;
    },
    playMusic(path, loop) {
      this.stopMusic();
      this.musicPath = path;
      this.whenDecoded(path, (buffer) => {
        if (this.musicPath === path && !this.music) this.music = this.source(buffer, loop, this.musicGain);
      });
    },
    stopMusic() {
      this.musicPath = '';
      if (this.music) { try { this.music.stop(); } catch (e) { /* already ended */ } }
      this.music = null;
    },
    playEffect(id, path, loop) {
      this.whenDecoded(path, (buffer) => {
        const node = this.source(buffer, loop, this.effectGain);
        this.effects.set(id, node);
        node.onended = () => this.effects.delete(id);
      });
    },
    stopEffect(id) {
      const node = this.effects.get(id);
      if (node) { try { node.stop(); } catch (e) { /* already ended */ } }
      this.effects.delete(id);
    },
    stopAllEffects() { for (const id of [...this.effects.keys()]) this.stopEffect(id); },
    setVolumes(music, effects) {
      this.musicGain.gain.value = music;
      this.effectGain.gain.value = effects;
    },
    pause(paused) {
      this.paused = paused;
      if (paused) this.ctx.suspend(); else this.ctx.resume();
    },
  };

  // ---- sharing, pages, messages ------------------------------------------
  // With "noopener" window.open answers null even when the tab opened, so
  // there is nothing to learn from its result.
  function openUrl(url) {
    window.open(url, '_blank', 'noopener');
    return true;
  }

  function showPage(assetPath) {
    const page = $('page');
    page.querySelector('iframe').src = 'assets/' + assetPath;
    page.hidden = false;
  }

  // The game's screenshot: shared as a file where the browser can, else
  // downloaded and the share page opened in a new tab.
  async function share(url, jpegBytes, text) {
    if (!jpegBytes) {
      openUrl(url);
      return;
    }
    const file = new File([jpegBytes], 'purrlux.jpg', { type: 'image/jpeg' });
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      try {
        await navigator.share({ files: [file], text: text });
        return;
      } catch (e) {
        if (e && e.name === 'AbortError') return;
      }
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = 'purrlux.jpg';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    openUrl(url);
  }

  function storageProblem(on) {
    say($('notice'), on ? 'この端末に保存できません（空き容量や設定を確認してください）。このまま遊べますが、閉じると進行が失われます。' : '');
  }

  function fatal(text) {
    say($('notice'), 'ゲームを始められません: ' + text);
  }

  // The title holds touches until the main screen's cat is in (see above).
  function centreCatPending() {
    if (state.firstCatReady) return false;
    progressShown = true;
    showCatProgress();
    return true;
  }

  // Called by main() before the cats start coming: that folder goes first.
  function catsFirst(folder) {
    state.firstCat = folder;
  }

  // Closing the page closes the game's notice page with it (its cover and
  // back button), so the player is back on the options at once.
  $('page').querySelector('button').addEventListener('click', () => {
    $('page').hidden = true;
    $('page').querySelector('iframe').src = 'about:blank';
    if (Module._purrlux_page_closed) Module._purrlux_page_closed();
  });
  window.addEventListener('pagehide', () => Module._purrlux_page_hide && Module._purrlux_page_hide());
  window.addEventListener('pageshow', (e) => e.persisted && Module._purrlux_page_show && Module._purrlux_page_show());

  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then((granted) => console.log('[Purrlux] persistent storage: ' + granted),
      () => {});
  }
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('[Purrlux] no offline copy: ' + e));
    });
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    locateFile: (name) => name + '?v=' + version,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      Module.FS.mkdirTree('/data');
      Module.addRunDependency('purrlux-boot');
      loadBoot().then(() => Module.removeRunDependency('purrlux-boot'), (e) => fatal(String(e)));
      // Made while the pack downloads, not in main(): it takes about 50 ms
      // and asks the browser for a frame, whose time the game's first
      // animation frame would report after the rest of main().
      audio.init();
    }],
    postRun: [() => { loadCats(); }],
    purrlux: { audio, openUrl, showPage, share, storageProblem, fatal, catsFirst, centreCatPending, catsPercent,
      state },
  };
})();
