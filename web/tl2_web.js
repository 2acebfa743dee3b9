// The page's half of the browser backend, linked into the program as a library: the functions the
// program calls (declared in src/platform/web/page_glue.h) and the page's event handlers, which
// only queue what happened for the program's next poll.
var LibraryTl2Page = {
  $TL2__deps: ['$FS'],
  $TL2: {
    folder: '/tl2',
    // The magazine's own files: loaded from beside the page (or the reader's own copy), never
    // stored as written files.
    contentNames: ['tl#2.exe', 'tl#2_1.mod', 'tl#2_2.mod'],
    // Written and deleted by the program on its own; neither kept nor offered.
    temporaryNames: ['tl2.fli', 'tl2.mod', 'scat.mod'],
    events: [],
    wake: null,
    db: null,
    storageFailed: false,
    audio: null,
    audioNode: null,
    links: {},
    // USB HID usages of the keys the program may know by name (src/platform/key_table.cpp).
    usages: {
      Enter: 0x28, Escape: 0x29, Backspace: 0x2A, Tab: 0x2B, Insert: 0x49, Home: 0x4A,
      PageUp: 0x4B, Delete: 0x4C, End: 0x4D, PageDown: 0x4E, ArrowRight: 0x4F, ArrowLeft: 0x50,
      ArrowDown: 0x51, ArrowUp: 0x52, F1: 0x3A, F2: 0x3B, F3: 0x3C, F4: 0x3D, F5: 0x3E, F6: 0x3F,
      F7: 0x40, F8: 0x41, F9: 0x42, F10: 0x43, F11: 0x44, F12: 0x45, NumpadEnter: 0x58,
      Numpad1: 0x59, Numpad2: 0x5A, Numpad3: 0x5B, Numpad4: 0x5C, Numpad5: 0x5D, Numpad6: 0x5E,
      Numpad7: 0x5F, Numpad8: 0x60, Numpad9: 0x61, Numpad0: 0x62, NumpadDecimal: 0x63,
      NumpadBackspace: 0xBB
    },
    // The touch strip's key names, as the runner's scripts name them.
    namedUsages: {
      Enter: 0x28, Esc: 0x29, Backspace: 0x2A, Tab: 0x2B, Ins: 0x49, Home: 0x4A, PgUp: 0x4B,
      Del: 0x4C, End: 0x4D, PgDn: 0x4E, Right: 0x4F, Left: 0x50, Down: 0x51, Up: 0x52,
      F1: 0x3A, F2: 0x3B, F3: 0x3C, F4: 0x3D, F5: 0x3E, F6: 0x3F, F7: 0x40, F8: 0x41, F9: 0x42,
      F10: 0x43, F11: 0x44, F12: 0x45
    },
    // Keys the browser would otherwise act on (help, search, focus moves, scrolling, going back).
    keptFromBrowser: ['F1', 'F2', 'F3', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
      'Backspace', 'Escape', 'PageUp', 'PageDown', 'Home', 'End', 'Enter', 'NumpadEnter', 'Space',
      'Insert', 'Delete'],

    el: function(id) { return document.getElementById(id); },
    setState: function(state, exitCode) {
      window.tl2 = window.tl2 || {};
      window.tl2.state = state;
      if (exitCode !== undefined) window.tl2.exitCode = exitCode;
      document.body.setAttribute('data-state', state);
    },
    message: function(text) {
      var m = TL2.el('message');
      if (m) { m.textContent = text; m.hidden = !text; }
    },
    push: function(kind, a, b, c) {
      TL2.events.push(kind, a | 0, b | 0, c | 0);
      if (TL2.wake) { var w = TL2.wake; TL2.wake = null; w(); }
    },
    // The output runs only while something plays: a running context costs the page and the
    // browser's audio service a share of a core even when it plays silence. The first key or
    // click is the gesture that lets it run at all.
    resumeAudio: function() {
      if (TL2.audio && TL2.playing && TL2.audio.state === 'suspended') TL2.audio.resume();
    },

    // --- the picture ---
    layout: function() {
      var screen = TL2.el('screen'), view = TL2.el('view'), stage = TL2.el('stage');
      if (!screen || !stage) return;
      var sw = stage.clientWidth, sh = stage.clientHeight;
      var w = sw, h = Math.floor(sw * 3 / 4);
      if (h > sh) { h = sh; w = Math.floor(sh * 4 / 3); }
      var left = Math.floor((sw - w) / 2) + 'px', top = Math.floor((sh - h) / 2) + 'px';
      [screen, view].forEach(function(c) {
        if (!c) return;
        c.style.left = left; c.style.top = top;
        c.style.width = w + 'px'; c.style.height = h + 'px';
      });
      TL2.rect = { w: w * (window.devicePixelRatio || 1), h: h * (window.devicePixelRatio || 1) };
      TL2.drawView();
    },
    // Whole pixels first, then the browser's smooth stretch only shrinks: every pixel keeps at
    // least one screen pixel of its own colour, and only the edges between pixels blend.
    drawView: function() {
      var screen = TL2.el('screen'), view = TL2.el('view');
      if (!view || !TL2.rect || !screen.width) return;
      var kx = Math.max(1, Math.ceil(TL2.rect.w / screen.width));
      var ky = Math.max(1, Math.ceil(TL2.rect.h / screen.height));
      if (view.width !== screen.width * kx || view.height !== screen.height * ky) {
        view.width = screen.width * kx; view.height = screen.height * ky;
      }
      var g = view.getContext('2d');
      g.imageSmoothingEnabled = false;
      g.drawImage(screen, 0, 0, view.width, view.height);
    },
    toggleFullScreen: function() {
      var stage = TL2.el('stage');
      if (document.fullscreenElement) document.exitFullscreen();
      else if (stage && stage.requestFullscreen) stage.requestFullscreen();
    },

    // --- input ---
    onKey: function(e) {
      if (e.target && e.target.tagName === 'INPUT') return;
      TL2.resumeAudio();
      if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
        e.preventDefault();
        TL2.toggleFullScreen();
        return;
      }
      if (window.tl2.state !== 'running') return;
      var usage = TL2.usages[e.code] || 0;
      var chars = Array.from(e.key || '');
      var character = chars.length === 1 ? chars[0].codePointAt(0) : 0;
      var mods = (e.getModifierState && e.getModifierState('NumLock') ? 1 : 0) |
        (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
      if (e.metaKey) return;
      if (TL2.keptFromBrowser.indexOf(e.code) >= 0 || (character && !e.ctrlKey)) e.preventDefault();
      TL2.push(1, usage, character, mods);
    },
    pointerAt: function(e) {
      var r = TL2.el('screen').getBoundingClientRect();
      var fx = r.width > 0 ? (e.clientX - r.left) / r.width : 0;
      var fy = r.height > 0 ? (e.clientY - r.top) / r.height : 0;
      fx = Math.min(1, Math.max(0, fx)); fy = Math.min(1, Math.max(0, fy));
      TL2.push(2, Math.round(fx * 65536), Math.round(fy * 65536), 0);
    },
    onPointer: function(e) {
      if (window.tl2.state !== 'running') return;
      TL2.pointerAt(e);
      if (e.type === 'pointermove') return;
      if (e.button !== 0 && e.button !== 2) return;
      e.preventDefault();
      TL2.resumeAudio();
      TL2.push(3, e.button === 0 ? 1 : 0, e.type === 'pointerdown' ? 1 : 0, 0);
    },
    pressNamed: function(name) {
      TL2.resumeAudio();
      if (window.tl2.state !== 'running') return;
      var usage = TL2.namedUsages[name];
      if (usage) TL2.push(1, usage, 0, 0);
      // The setup, the card screen and the offers answer lowercase letters.
      else if (name.length === 1) TL2.push(1, 0, name.toLowerCase().codePointAt(0), 0);
    },
    listen: function() {
      document.addEventListener('keydown', TL2.onKey);
      // A clicked button would keep the focus, and Enter or Space would press it again.
      document.addEventListener('click', function(e) {
        if (e.target && e.target.closest && e.target.closest('button')) e.target.closest('button').blur();
      });
      var screen = TL2.el('screen');
      ['pointermove', 'pointerdown', 'pointerup'].forEach(function(t) {
        screen.addEventListener(t, TL2.onPointer);
      });
      screen.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('resize', TL2.layout);
      // The stage also changes size when the page around it does (a download added below it).
      if (window.ResizeObserver) new ResizeObserver(TL2.layout).observe(TL2.el('stage'));
      document.addEventListener('fullscreenchange', TL2.layout);
      // A hidden tab holds the whole machine, its sound as well as its clock.
      document.addEventListener('visibilitychange', function() {
        if (TL2.audio) {
          if (document.hidden && TL2.audio.state === 'running') {
            TL2.audio.suspend();
            TL2.suspendedWhileHidden = true;
          } else if (!document.hidden && TL2.suspendedWhileHidden) {
            TL2.suspendedWhileHidden = false;
            TL2.audio.resume();
          }
        }
        if (TL2.wake) { var w = TL2.wake; TL2.wake = null; w(); }
      });
      var full = TL2.el('fullscreen');
      if (full) full.addEventListener('click', TL2.toggleFullScreen);
      var again = TL2.el('again');
      if (again) again.addEventListener('click', function() { location.reload(); });
      var keys = TL2.el('keys');
      if (keys) {
        keys.addEventListener('pointerdown', function(e) {
          var b = e.target.closest('[data-key]');
          if (!b) return;
          e.preventDefault();
          TL2.pressNamed(b.getAttribute('data-key'));
        });
      }
      if ('ontouchstart' in window || navigator.maxTouchPoints > 0) {
        document.body.classList.add('touch');
      }
      var own = TL2.el('own-file');
      if (own) own.addEventListener('change', function() { TL2.takeOwn(own.files); });
      document.addEventListener('dragover', function(e) { e.preventDefault(); });
      document.addEventListener('drop', function(e) {
        e.preventDefault();
        if (e.dataTransfer && e.dataTransfer.files.length) TL2.takeOwn(e.dataTransfer.files);
      });
      var demo = TL2.el('demo');
      if (demo) demo.addEventListener('click', function() {
        TL2.clearStore('own').then(function() { location.reload(); });
      });
      TL2.layout();
    },

    // --- storage: the written files and the reader's own magazine, in IndexedDB ---
    openDb: function() {
      return new Promise(function(resolve) {
        if (!window.indexedDB) { resolve(null); return; }
        var req;
        try { req = indexedDB.open('tolivardo-2', 1); } catch (e) { resolve(null); return; }
        req.onupgradeneeded = function() {
          req.result.createObjectStore('files');
          req.result.createObjectStore('own');
        };
        req.onsuccess = function() { resolve(req.result); };
        req.onerror = function() { resolve(null); };
        req.onblocked = function() { resolve(null); };
      });
    },
    storeOp: function(store, mode, work) {
      return new Promise(function(resolve, reject) {
        if (!TL2.db) { reject(new Error('no storage')); return; }
        var tx;
        try { tx = TL2.db.transaction(store, mode); } catch (e) { reject(e); return; }
        var result = work(tx.objectStore(store));
        tx.oncomplete = function() { resolve(result && result.result); };
        tx.onerror = function() { reject(tx.error); };
        tx.onabort = function() { reject(tx.error); };
      });
    },
    readStore: function(store) {
      var entries = {};
      return new Promise(function(resolve) {
        if (!TL2.db) { resolve(entries); return; }
        var tx, req;
        try {
          tx = TL2.db.transaction(store, 'readonly');
          req = tx.objectStore(store).openCursor();
        } catch (e) {
          resolve(entries);
          return;
        }
        req.onsuccess = function() {
          var c = req.result;
          if (c) { entries[c.key] = c.value; c.continue(); }
        };
        tx.oncomplete = function() { resolve(entries); };
        tx.onerror = function() { resolve(entries); };
      });
    },
    clearStore: function(store) {
      return TL2.storeOp(store, 'readwrite', function(s) { s.clear(); }).catch(function() {});
    },
    storageProblem: function(error) {
      if (TL2.storageFailed) return;
      TL2.storageFailed = true;
      var full = error && error.name === 'QuotaExceededError';
      TL2.message(full
        ? 'The browser\'s storage for this page is full: what the magazine writes now lasts only until the page is closed.'
        : 'The browser keeps no files for this page (a private window?): what the magazine writes lasts only until the page is closed.');
    },
    kept: function(name) {
      return TL2.contentNames.indexOf(name) < 0 && TL2.temporaryNames.indexOf(name) < 0 &&
        !/\.\$\$\$$/.test(name);
    },
    offer: function(name, bytes) {
      var list = TL2.el('downloads');
      if (!list) return;
      var old = TL2.links[name];
      if (old) { URL.revokeObjectURL(old.a.href); old.li.remove(); delete TL2.links[name]; }
      if (!bytes) return;
      var li = document.createElement('li'), a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      a.download = name;
      a.textContent = name;
      li.appendChild(a);
      list.appendChild(li);
      TL2.links[name] = { li: li, a: a };
    },
    fileChanged: function(name) {
      if (!TL2.kept(name)) return;
      var bytes = null;
      try { bytes = FS.readFile(TL2.folder + '/' + name); } catch (e) { bytes = null; }
      if (name !== 'tl2.cfg') TL2.offer(name, bytes);
      var op = bytes
        ? TL2.storeOp('files', 'readwrite', function(s) { s.put(bytes, name); })
        : TL2.storeOp('files', 'readwrite', function(s) { s.delete(name); });
      op.catch(TL2.storageProblem);
    },
    fetchDemo: function() {
      return Promise.all(TL2.contentNames.map(function(name) {
        return fetch(encodeURIComponent(name)).then(function(r) {
          if (!r.ok) throw new Error(name + ': ' + r.status);
          return r.arrayBuffer();
        }).then(function(b) { return [name, new Uint8Array(b)]; });
      }));
    },
    prepare: function() {
      TL2.listen();
      try { FS.mkdir(TL2.folder); } catch (e) {}
      FS.chdir(TL2.folder);
      return TL2.openDb().then(function(db) {
        TL2.db = db;
        if (!db) TL2.storageProblem(null);
        return Promise.all([TL2.readStore('files'), TL2.readStore('own')]);
      }).then(function(stores) {
        var files = stores[0], own = stores[1];
        Object.keys(files).forEach(function(name) {
          if (!TL2.kept(name) || name.indexOf('/') >= 0) return;
          try { FS.writeFile(name, files[name]); } catch (e) { return; }
          if (name !== 'tl2.cfg') TL2.offer(name, files[name]);
        });
        if (own['tl#2.exe']) {
          document.body.classList.add('own');
          var lacking = ['tl#2_1.mod', 'tl#2_2.mod'].filter(function(n) { return !own[n]; });
          if (lacking.length) {
            TL2.message('Your magazine came without ' + lacking.join(' and ') +
              ': it plays without that music. "Back to the demo" brings the demo back.');
          }
          return Object.keys(own).map(function(name) { return [name, own[name]]; });
        }
        return TL2.fetchDemo();
      }).then(function(content) {
        content.forEach(function(entry) { FS.writeFile(entry[0], entry[1]); });
        return 1;
      }).catch(function(e) {
        TL2.message('The magazine could not be loaded: ' + e.message);
        return 0;
      });
    },

    // --- the reader's own magazine ---
    takeOwn: function(fileList) {
      var files = Array.from(fileList);
      var wanted = {};
      files.forEach(function(f) {
        var n = f.name.toLowerCase();
        if (/_1\.mod$/.test(n)) wanted['tl#2_1.mod'] = f;
        else if (/_2\.mod$/.test(n)) wanted['tl#2_2.mod'] = f;
        else wanted['tl#2.exe'] = f;
      });
      if (!wanted['tl#2.exe']) { TL2.message('Choose the magazine\'s tl#2.exe.'); return; }
      Promise.all(Object.keys(wanted).map(function(name) {
        return wanted[name].arrayBuffer().then(function(b) { return [name, new Uint8Array(b)]; });
      })).then(function(entries) {
        // Every file is checked before any is kept, so a refused set leaves the magazine as it was.
        return Promise.all(entries.map(function(e) {
          var isModule = e[0] !== 'tl#2.exe';
          return TL2.verify(e[1], isModule).then(function(problem) {
            if (!problem) return;
            throw new Error(wanted[e[0]].name + (isModule ? ' is not a module:\n' : ' is not a content file:\n') + problem);
          });
        })).then(function() { return entries; });
      }).then(function(entries) {
        return TL2.clearStore('own').then(function() {
          return TL2.storeOp('own', 'readwrite', function(s) {
            entries.forEach(function(e) { s.put(e[1], e[0]); });
          });
        }).then(function() { location.reload(); }, TL2.storageProblem);
      }).catch(function(e) { TL2.message(e.message); });
    },
    // What is wrong with a content file (or a module), as the kit's check says it; '' when it is
    // one. The check is a module of its own, loaded the first time a reader brings a file.
    verify: function(bytes, isModule) {
      if (!TL2.verifier) {
        TL2.verifier = new Promise(function(resolve, reject) {
          var script = document.createElement('script');
          script.src = 'tl2verify.js';
          script.onload = function() { window.Tl2Verify().then(resolve, reject); };
          script.onerror = function() { reject(new Error('the check could not be loaded')); };
          document.head.appendChild(script);
        });
      }
      return TL2.verifier.then(function(v) {
        var ptr = v._malloc(bytes.length || 1);
        v.HEAPU8.set(bytes, ptr);
        var check = isModule ? v._tl2_verify_module : v._tl2_verify_content;
        var text = v.UTF8ToString(check(ptr, bytes.length));
        v._free(ptr);
        return text;
      });
    },

    // --- sound ---
    makeAudio: function() {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return 0;
      try { TL2.audio = new Ctx(); } catch (e) { TL2.audio = null; return 0; }
      var node = TL2.audio.createScriptProcessor(4096, 0, 2);
      node.onaudioprocess = function(e) {
        var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
        var n = left.length;
        var at = Module['_tl2_pull_sound'](n) >> 1;
        for (var i = 0; i < n; ++i) {
          left[i] = HEAP16[at + 2 * i] / 32768;
          right[i] = HEAP16[at + 2 * i + 1] / 32768;
        }
      };
      TL2.audioNode = node;
      // Nothing plays yet: the output waits until a module starts.
      if (TL2.audio.state === 'running') TL2.audio.suspend();
      return TL2.audio.sampleRate | 0;
    }
  },

  tl2_page_prepare__deps: ['$TL2'],
  tl2_page_prepare: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      TL2.prepare().then(function(ok) { wakeUp(ok); });
    });
  },
  tl2_page_sample_rate__deps: ['$TL2'],
  tl2_page_sample_rate: function() {
    return TL2.audio ? TL2.audio.sampleRate | 0 : TL2.makeAudio();
  },
  tl2_page_wait_start__deps: ['$TL2'],
  tl2_page_wait_start: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      TL2.setState('waiting');
      var start = TL2.el('start');
      if (!start) { wakeUp(); return; }
      start.hidden = false;
      var go = function(e) {
        if (e.type === 'keydown' && e.altKey) return;
        if (e.preventDefault) e.preventDefault();
        start.hidden = true;
        start.removeEventListener('click', go);
        document.removeEventListener('keydown', go, true);
        if (!TL2.audio) TL2.makeAudio();
        TL2.resumeAudio();
        wakeUp();
      };
      start.addEventListener('click', go);
      document.addEventListener('keydown', go, true);
    });
  },
  tl2_page_running__deps: ['$TL2'],
  tl2_page_running: function() { TL2.setState('running'); },
  tl2_page_ended__deps: ['$TL2'],
  tl2_page_ended: function(code) {
    TL2.setState('ended', code);
    var again = TL2.el('again');
    if (again) again.hidden = false;
  },
  tl2_page_take_events__deps: ['$TL2'],
  tl2_page_take_events: function(out, max) {
    var n = Math.min(max, TL2.events.length / 4);
    for (var i = 0; i < n * 4; ++i) HEAP32[(out >> 2) + i] = TL2.events[i];
    TL2.events.splice(0, n * 4);
    return n;
  },
  tl2_page_has_events__deps: ['$TL2'],
  tl2_page_has_events: function() { return TL2.events.length > 0 ? 1 : 0; },
  tl2_page_sleep__deps: ['$TL2'],
  tl2_page_sleep: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false, timer = 0;
      var finish = function() {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        TL2.wake = null;
        wakeUp();
      };
      if (ms <= 0 || TL2.events.length) {
        // A message comes back at once, without the clamp that nested timers get.
        var ch = new MessageChannel();
        ch.port1.onmessage = finish;
        ch.port2.postMessage(0);
        return;
      }
      TL2.wake = finish;
      timer = setTimeout(finish, ms);
    });
  },
  tl2_page_hidden: function() { return document.hidden ? 1 : 0; },
  tl2_page_present__deps: ['$TL2'],
  tl2_page_present: function(rgba, width, height) {
    var screen = TL2.el('screen');
    if (screen.width !== width || screen.height !== height) {
      screen.width = width; screen.height = height;
      TL2.image = null;
    }
    var g = screen.getContext('2d');
    if (!TL2.image) TL2.image = g.createImageData(width, height);
    TL2.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    g.putImageData(TL2.image, 0, 0);
    TL2.drawView();
  },
  tl2_page_sound_playing__deps: ['$TL2'],
  tl2_page_sound_playing: function(playing) {
    if (!TL2.audio || !TL2.audioNode) return;
    TL2.playing = !!playing;
    if (playing) {
      TL2.audioNode.connect(TL2.audio.destination);
      TL2.resumeAudio();
    } else {
      try { TL2.audioNode.disconnect(); } catch (e) {}
      if (TL2.audio.state === 'running') TL2.audio.suspend();
    }
  },
  tl2_page_file_changed__deps: ['$TL2'],
  tl2_page_file_changed: function(name) { TL2.fileChanged(UTF8ToString(name)); }
};

mergeInto(LibraryManager.library, LibraryTl2Page);
