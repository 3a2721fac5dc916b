// The page's side of the browser build, put at the head of glowparlour.js (--pre-js): passes the
// page address's settings to main, mounts the browser's storage (IndexedDB) at /data before the
// game starts, fits the canvas to the page, turns the canvas's mouse and touch events into the
// game's pointers, reports the page's visibility, shows the overlays, fetches the sounds after the
// first frame and plays them through the Web Audio API, and offers test hooks (window.glowTest). C++ calls in through Module.glowPage and
// Module.glowAudio (platform/web/js_page.cpp).

(function () {
  'use strict';
  var canvas = document.getElementById('game');
  var stage = document.getElementById('stage');
  var context = canvas.getContext('2d', { alpha: false });
  var params = new URLSearchParams(window.location.search);
  var testMode = params.get('test') === '1';
  var firstFrameAt = null;
  // When each stage of the start was reached (ms since navigation), for the figures.
  var timeline = { script: performance.now() };

  // The frame's size was chosen by the loader (index.html), which had to know it before fetching.
  var frame = window.glowFrame;
  var room = frame.room, frameSizeFor = frame.frameSizeFor, followsPage = frame.followsPage;

  Module.canvas = canvas;
  Module.arguments = ['?' + frame.query];
  // The game's log lines start with their level's letter (D/tag: text): debug lines go to the
  // console's debug level (hidden by default), not among the warnings.
  var consoleFor = { V: console.debug, D: console.debug, I: console.info, W: console.warn, E: console.error };
  Module.printErr = function (text) {
    var level = /^([VDIWE])\//.exec(text);
    (level ? consoleFor[level[1]] : console.warn).call(console, text);
  };
  Module.print = function (text) { console.log(text); };
  Module.onAbort = function (what) {
    Module.glowPage.startError('the game stopped (' + what + '). Reload the page to try again.');
  };

  // ---- storage: IndexedDB through emscripten's file system at /data ----
  var syncing = false;
  var syncAgain = false;
  var syncWaiters = [];
  function persistStorage() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('glowparlour: settings not stored in the browser: ' + error);
      syncing = false;
      if (syncAgain) { syncAgain = false; persistStorage(); return; }
      var waiters = syncWaiters;
      syncWaiters = [];
      waiters.forEach(function (resolve) { resolve(); });
    });
  }
  function storageIdle() {
    return new Promise(function (resolve) {
      if (!syncing) resolve(); else syncWaiters.push(resolve);
    });
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('glow-storage');
    timeline.preRun = performance.now();
    FS.syncfs(true, function (error) {
      timeline.storage = performance.now();
      // No storage (private windows may refuse it): the game runs with settings for this visit only.
      if (error) console.warn('glowparlour: no browser storage, settings last until the page closes: ' + error);
      removeRunDependency('glow-storage');
    });
  });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    timeline.main = performance.now();
    window.glowReady = true;
  });

  // ---- the canvas, fitted to the page at the frame's shape ----
  var turnHint = document.getElementById('turn');
  var fullscreenButton = document.getElementById('fullscreen');
  function fit() {
    if (!canvas.width || !canvas.height) return;
    var space = room();
    var scale = Math.min(space.width / canvas.width, space.height / canvas.height);
    stage.style.width = canvas.width * scale + 'px';
    stage.style.height = canvas.height * scale + 'px';
    stage.style.fontSize = Math.max(10, Math.round(canvas.height * scale / 40)) + 'px';
    // A portrait game on a phone held sideways: a gentle hint over the letterboxed frame.
    var touchDevice = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    turnHint.classList.toggle('showing', touchDevice && canvas.height > canvas.width && space.width > space.height);
    // The full-screen button only in the letterbox's room, never over the game's own buttons.
    var margin = Math.max((space.height - canvas.height * scale) / 2, (space.width - canvas.width * scale) / 2);
    fullscreenButton.classList.toggle('showing', fullscreenAllowed && margin >= 40);
  }
  window.addEventListener('resize', fit);
  window.addEventListener('resize', function () {
    if (!followsPage || !Module._glow_web_page_resized) return;
    var space = room(), size = frameSizeFor(space.width, space.height).split('x');
    Module._glow_web_page_resized(Number(size[0]), Number(size[1]));
  });

  // ---- full screen, where the browser allows it ----
  var root = document.documentElement;
  var fullscreenAllowed = !!(root.requestFullscreen && document.fullscreenEnabled);
  if (fullscreenAllowed) {
    fullscreenButton.addEventListener('click', function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else root.requestFullscreen().catch(function (e) { console.info('glowparlour: no full screen: ' + e); });
    });
    document.addEventListener('fullscreenchange', function () {
      fullscreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    });
  }

  var frameImage = null;
  // Puts the frame's changed box (left, top, right, bottom) into the canvas; the rest of the
  // canvas still shows the frame from before.
  function showFrame(pointer, width, height, left, top, right, bottom) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fit();
      // A resized canvas is cleared: all of this frame goes in.
      left = 0; top = 0; right = width; bottom = height;
    }
    // A view of the wasm memory, made again when the memory has grown (its buffer changes).
    if (!frameImage || frameImage.data.buffer !== HEAPU8.buffer || frameImage.pointer !== pointer ||
        frameImage.image.width !== width || frameImage.image.height !== height) {
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
      frameImage = { data: pixels, pointer: pointer, image: new ImageData(pixels, width, height) };
    }
    context.putImageData(frameImage.image, 0, 0, left, top, right - left, bottom - top);
    if (firstFrameAt === null) {
      // The loading screen stays until there is a frame to show in its place.
      timeline.firstFrame = firstFrameAt = performance.now();
      stage.classList.remove('waiting');
      document.getElementById('loading').classList.add('done');
      setTimeout(fetchLaterFiles, 0);
    }
  }

  // ---- pointers: canvas pixels to frame pixels ----
  function framePoint(clientX, clientY) {
    var rect = canvas.getBoundingClientRect();
    return {
      x: (clientX - rect.left) * canvas.width / rect.width,
      y: (clientY - rect.top) * canvas.height / rect.height
    };
  }
  // ---- the frames: every animation frame while something moves ----
  // After half a second in which no frame changed the canvas, the game runs ten frames a second
  // instead (its clock still follows real time), so a still screen costs next to nothing; a touch
  // or a changed frame brings the animation frames back at once. Nothing runs while hidden.
  var IDLE_AFTER_FRAMES = 30, IDLE_TICK_MS = 100;
  var framesRunning = false, stillFrames = 0, frameTimer = null, frameRequest = null;
  function runFrame() {
    frameTimer = frameRequest = null;
    if (document.hidden) return;
    stillFrames = Module._glow_web_frame() ? 0 : stillFrames + 1;
    scheduleFrame();
  }
  function scheduleFrame() {
    if (!framesRunning || document.hidden || frameTimer !== null || frameRequest !== null) return;
    if (stillFrames >= IDLE_AFTER_FRAMES) frameTimer = setTimeout(runFrame, IDLE_TICK_MS);
    else frameRequest = requestAnimationFrame(runFrame);
  }
  function wakeFrames() {
    stillFrames = 0;
    if (frameTimer !== null) { clearTimeout(frameTimer); frameTimer = null; }
    scheduleFrame();
  }

  var DOWN = 0, MOVE = 1, UP = 2, CANCEL = 3, MOUSE = -1;
  function send(kind, id, clientX, clientY) {
    if (!Module._glow_web_pointer) return;
    wakeFrames();
    var p = framePoint(clientX, clientY);
    Module._glow_web_pointer(kind, id, p.x, p.y);
  }
  var mouseDown = false;
  canvas.addEventListener('mousedown', function (e) {
    if (e.button !== 0) return;
    unlockAudio();
    mouseDown = true;
    send(DOWN, MOUSE, e.clientX, e.clientY);
    e.preventDefault();
  });
  // Moves and the release are followed off the canvas too, so a drag always ends.
  window.addEventListener('mousemove', function (e) { if (mouseDown) send(MOVE, MOUSE, e.clientX, e.clientY); });
  window.addEventListener('mouseup', function (e) {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    send(UP, MOUSE, e.clientX, e.clientY);
  });
  function touches(kind) {
    return function (e) {
      if (kind === DOWN) unlockAudio();
      for (var i = 0; i < e.changedTouches.length; ++i) {
        var t = e.changedTouches[i];
        send(kind, t.identifier, t.clientX, t.clientY);
      }
      // No emulated mouse events, scrolling or zooming on top of the touches.
      e.preventDefault();
    };
  }
  canvas.addEventListener('touchstart', touches(DOWN), { passive: false });
  canvas.addEventListener('touchmove', touches(MOVE), { passive: false });
  canvas.addEventListener('touchend', touches(UP), { passive: false });
  canvas.addEventListener('touchcancel', touches(CANCEL), { passive: false });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  window.addEventListener('keydown', unlockAudio);

  // ---- visibility: a hidden page is the game in the background ----
  // Hidden means silent: the sound stops with the frames and carries on where it was when the page
  // shows again (suspending the context holds every source at its place).
  document.addEventListener('visibilitychange', function () {
    if (Module._glow_web_visibility) Module._glow_web_visibility(document.hidden ? 1 : 0);
    if (!document.hidden) wakeFrames();
    if (!audio) return;
    if (document.hidden) audio.suspend(); else audio.resume();
  });

  // ---- overlays ----
  var messages = [];
  var messageCover = document.getElementById('message');
  function showNextMessage() {
    if (messages.length === 0) { messageCover.classList.remove('showing'); return; }
    document.getElementById('message-title').textContent = messages[0].title;
    document.getElementById('message-text').textContent = messages[0].text;
    messageCover.classList.add('showing');
    document.getElementById('message-ok').focus();
  }
  document.getElementById('message-ok').addEventListener('click', function () {
    messages.shift();
    showNextMessage();
  });
  messageCover.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' || e.key === ' ' || e.key === 'Escape') {
      e.preventDefault();
      document.getElementById('message-ok').click();
    }
  });
  var advert = document.getElementById('advert');
  var advertTimer = null;
  function closeAdvert() {
    advert.classList.remove('showing');
    if (advertTimer !== null) { clearTimeout(advertTimer); advertTimer = null; }
  }
  advert.addEventListener('mousedown', closeAdvert);
  advert.addEventListener('touchstart', function (e) { closeAdvert(); e.preventDefault(); }, { passive: false });
  var ADVERT_SECONDS = 2.5;
  var banner = document.getElementById('banner');

  // A checksum of an offered download, so a test can tell it holds the expected bytes.
  function fnv1a(bytes) {
    var hash = 0x811c9dc5;
    for (var i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 0x01000193) >>> 0;
    return hash;
  }
  var opened = [];
  var shared = [];
  var downloads = [];
  Module.glowPage = {
    showMessage: function (title, text) {
      messages.push({ title: title, text: text });
      if (messages.length === 1) showNextMessage();
    },
    showBanner: function (where) {
      banner.className = where === 1 ? 'top' : where === 2 ? 'bottom' : '';
    },
    showAdvert: function () {
      closeAdvert();
      advert.classList.add('showing');
      advertTimer = setTimeout(closeAdvert, ADVERT_SECONDS * 1000);
    },
    offerDownload: function (name, mime, bytes) {
      var url = URL.createObjectURL(new Blob([bytes], { type: mime }));
      var link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      downloads.push({ name: name, size: bytes.length, fnv1a: fnv1a(bytes) });
    },
    openInNewTab: function (address) {
      opened.push(address);
      window.open(address, '_blank', 'noopener');
    },
    shareOrOpen: function (address, text, picture) {
      if (picture && navigator.share && navigator.canShare) {
        var data = { files: [new File([picture], 'GlowParlour.png', { type: 'image/png' })], text: text, title: 'Glow Parlour' };
        if (navigator.canShare(data)) {
          shared.push({ text: text, files: data.files.map(function (f) { return { name: f.name, type: f.type, size: f.size }; }) });
          navigator.share(data).catch(function (error) {
            // Dismissed by the player: nothing more to do. Refused by the browser: the address instead.
            if (error && error.name !== 'AbortError') Module.glowPage.openInNewTab(address);
          });
          return;
        }
      }
      Module.glowPage.openInNewTab(address);
    },
    persistStorage: persistStorage,
    showFrame: showFrame,
    showWaiting: showWaiting,
    startFrames: function () {
      framesRunning = true;
      scheduleFrame();
    },
    startError: function (message) {
      document.getElementById('loading').classList.add('done');
      stage.style.display = 'none';
      var error = document.getElementById('error');
      error.textContent = 'Glow Parlour cannot start: ' + message;
      error.style.display = 'block';
      window.glowStartError = message;
    }
  };

  // ---- what comes after the first frame: the other screens' pictures, and the sounds ----
  // The first frame needs only the title's pictures, and browsers play nothing before the
  // player's first touch: the rest of the pictures (one package) and the sounds (plain files) are
  // fetched once the title shows, and written into /assets as if they had been there all along.
  // Until the pictures come, their files are same-sized stand-ins: a screen that shows one waits
  // under the loading screen (the front end asks for it) and goes on when they arrive. A sound
  // the game asked for meanwhile plays when its file arrives; when the sounds cannot be fetched
  // the game plays on silent.
  var ASSETS = '/assets/';
  var PICTURES = 'glowparlour-later.data';
  var arrivals = new Map();  // asset path -> { file, state: waiting, fetching, arrived or failed, promise }
  var pictures = null;  // the pictures package: { file, state, loaded, total, error }
  (Module.glowLater || []).forEach(function (file) {
    if (file === PICTURES) { pictures = { file: file, state: 'waiting', loaded: 0, total: 0 }; return; }
    var entry = { file: file, state: 'waiting' };
    entry.promise = new Promise(function (resolve) { entry.resolve = resolve; });
    arrivals.set(ASSETS + file.slice(file.lastIndexOf('/') + 1), entry);
  });
  /** A package of files: a 4-byte little-endian length, that much JSON ([[name, size], ...]), the files. */
  function unpack(bytes) {
    var view = new DataView(bytes);
    var length = view.getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 4, length)));
    var at = 4 + length;
    index.forEach(function (entry) {
      if (!/^[\w.+@ -]+$/.test(entry[0]) || at + entry[1] > bytes.byteLength) throw new Error('a damaged package');
      FS.writeFile(ASSETS + entry[0], new Uint8Array(bytes, at, entry[1]));
      at += entry[1];
    });
  }
  function fetchPictures() {
    if (!pictures) return Promise.resolve();
    pictures.state = 'fetching';
    return fetch(pictures.file).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      pictures.total = (Module.glowSizes || {})[pictures.file] || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader(), chunks = [];
      function pump() {
        return reader.read().then(function (part) {
          if (part.done) {
            var all = new Uint8Array(pictures.loaded), at = 0;
            chunks.forEach(function (c) { all.set(c, at); at += c.length; });
            return all.buffer;
          }
          chunks.push(part.value);
          pictures.loaded += part.value.length;
          if (waitingShown) showWaitingProgress();
          return pump();
        });
      }
      return pump();
    }).then(function (bytes) {
      unpack(bytes);
      pictures.state = 'arrived';
      Module._glow_web_pictures_arrived();
      wakeFrames();
    }).catch(function (error) {
      pictures.state = 'failed';
      pictures.error = pictures.file + ' (' + (error && error.message || error) + ')';
      console.warn('glowparlour: the other screens\u2019 pictures did not load: ' + pictures.error);
      if (waitingShown) Module.glowPage.showWaiting(true);
    });
  }
  var laterFetched = false;
  function fetchLaterFiles() {
    if (laterFetched) return;
    laterFetched = true;
    var failures = [];
    var sounds = Promise.all(Array.from(arrivals, function (pair) {
      var path = pair[0], entry = pair[1];
      entry.state = 'fetching';
      return fetch(encodeURI(entry.file)).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        FS.writeFile(path, new Uint8Array(bytes));
        entry.state = 'arrived';
        entry.resolve(true);
      }).catch(function (error) {
        entry.state = 'failed';
        failures.push(entry.file + ' (' + (error && error.message || error) + ')');
        entry.resolve(false);
      });
    })).then(function () {
      if (failures.length) console.warn('glowparlour: the game plays on silent, its sounds did not load: ' + failures.join(', '));
    });
    Promise.all([fetchPictures(), sounds]).then(function () {
      if (window.glowKeepOffline) window.glowKeepOffline();
    });
  }
  // The loading screen again, over a screen that waits for its pictures.
  var waitingShown = false;
  function showWaitingProgress() {
    var total = pictures.total || pictures.loaded || 1;
    var share = Math.min(1, pictures.loaded / total);
    document.getElementById('progress-bar').style.width = (share * 100).toFixed(1) + '%';
    document.getElementById('loading').setAttribute('aria-valuenow', Math.round(share * 100));
    document.getElementById('progress-text').textContent = 'Loading\u2026 ' + (pictures.loaded / 1e6).toFixed(1) + ' of ' +
      (total / 1e6).toFixed(1) + ' MB';
  }
  function showWaiting(on) {
    waitingShown = on;
    if (on && pictures && pictures.state === 'failed') {
      Module.glowPage.startError('it could not load ' + pictures.error + '. Check the connection and reload the page.');
      return;
    }
    document.getElementById('loading').classList.toggle('done', !on);
    if (on && pictures) showWaitingProgress();
  }
  function isArriving(path) {
    var entry = arrivals.get(path);
    return !!entry && (entry.state === 'waiting' || entry.state === 'fetching');
  }

  // ---- sound: the Web Audio API, held by the browser until the first touch ----
  var audio = null;
  var buffers = new Map();
  var music = { path: null, loop: true, state: 'stopped', source: null, startedAt: 0, offset: 0, generation: 0 };
  var effects = new Map();  // id -> source, or null while its sound decodes

  function unlockAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    audio = new AudioContextClass();
    audio.resume();
    if (music.state === 'playing') startMusicSource();
  }
  function soundOf(path) {
    if (!buffers.has(path)) {
      var arrival = arrivals.get(path);
      buffers.set(path, (arrival ? arrival.promise : Promise.resolve(true)).then(function (arrived) {
        if (!arrived) return null;  // said once, when the fetches ended
        var bytes = FS.readFile(path);
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        return audio.decodeAudioData(copy).catch(function (error) {
          console.warn('glowparlour: cannot decode ' + path + ': ' + error);
          return null;
        });
      }));
    }
    return buffers.get(path);
  }
  function stopMusicSource() {
    music.generation++;
    if (music.source) {
      music.source.onended = null;
      try { music.source.stop(); } catch (e) { /* never started */ }
      music.source.disconnect();
      music.source = null;
    }
  }
  function startMusicSource() {
    if (!audio || !music.path) return;
    var generation = ++music.generation;
    soundOf(music.path).then(function (sound) {
      if (!sound || generation !== music.generation || music.state !== 'playing') return;
      var source = audio.createBufferSource();
      source.buffer = sound;
      source.loop = music.loop;
      source.connect(audio.destination);
      var offset = music.offset % sound.duration;
      source.start(0, offset);
      music.source = source;
      music.startedAt = audio.currentTime - offset;
      source.onended = function () { if (music.source === source) music.source = null; };
    });
  }
  Module.glowAudio = {
    startMusic: function (path, loop) {
      stopMusicSource();
      music.path = path;
      music.loop = loop;
      music.offset = 0;
      music.state = 'playing';
      startMusicSource();
    },
    pauseMusic: function () {
      if (music.source && audio) music.offset = audio.currentTime - music.startedAt;
      music.state = 'paused';
      stopMusicSource();
    },
    resumeMusic: function () {
      music.state = 'playing';
      startMusicSource();
    },
    stopMusic: function () {
      music.state = 'stopped';
      music.offset = 0;
      stopMusicSource();
    },
    startEffect: function (id, path, loop, pitch, pan, gain) {
      // Before the first touch the browser plays nothing: an effect then is simply not heard; nor
      // is a short one whose sound has not arrived (heard late, it would answer nothing). A loop
      // starts when its sound arrives.
      if (!audio || (!loop && isArriving(path))) return;
      effects.set(id, null);
      soundOf(path).then(function (sound) {
        if (!sound || !effects.has(id)) return;
        var source = audio.createBufferSource();
        source.buffer = sound;
        source.loop = loop;
        source.playbackRate.value = pitch > 0 ? pitch : 1;
        var volume = audio.createGain();
        volume.gain.value = Math.min(Math.max(gain, 0), 1);
        var node = source.connect(volume);
        if (audio.createStereoPanner) {
          var panner = audio.createStereoPanner();
          panner.pan.value = Math.min(Math.max(pan, -1), 1);
          node = node.connect(panner);
        }
        node.connect(audio.destination);
        source.onended = function () { if (effects.get(id) === source) effects.delete(id); };
        effects.set(id, source);
        source.start();
      });
    },
    stopEffect: function (id) {
      var source = effects.get(id);
      effects.delete(id);
      if (source) { source.onended = null; try { source.stop(); } catch (e) { /* ended */ } }
    },
    stopAllEffects: function () {
      Array.from(effects.keys()).forEach(Module.glowAudio.stopEffect);
    },
    isArriving: isArriving
  };

  // ---- recording (?record=1) ----
  // The session so far as a script the native game replays headless, offered as a download.
  var recordButton = document.getElementById('save-recording');
  if (params.get('record') === '1' && recordButton) {
    recordButton.classList.add('showing');
    recordButton.addEventListener('click', function () {
      if (!Module._glow_web_recording) return;  // the game has not started yet
      var text = UTF8ToString(Module._glow_web_recording());
      if (!text) return;
      var now = new Date();
      var two = function (n) { return (n < 10 ? '0' : '') + n; };
      var stamp = now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' + two(now.getHours()) +
        two(now.getMinutes()) + two(now.getSeconds());
      Module.glowPage.offerDownload('GlowParlour-' + stamp + '.script', 'text/plain', new TextEncoder().encode(text));
    });
  }

  // ---- test hooks ----
  window.glowTest = {
    testMode: testMode,
    step: function (frames) { Module._glow_web_step(frames); },
    present: function () { Module._glow_web_present(); },
    state: function () { return JSON.parse(UTF8ToString(Module._glow_web_state())); },
    stats: function () { return JSON.parse(UTF8ToString(Module._glow_web_stats())); },
    resetStats: function () { Module._glow_web_reset_stats(); },
    firstFrameMs: function () { return firstFrameAt; },
    // 'active' (every animation frame), 'idle' (ten a second) or 'stopped' (hidden, or test mode).
    frameLoop: function () { return frameRequest !== null ? 'active' : frameTimer !== null ? 'idle' : 'stopped'; },
    timeline: function () { return timeline; },
    // Each file fetched after the first frame, by its site path: waiting, fetching, arrived, failed.
    laterFiles: function () {
      var states = {};
      if (pictures) states[pictures.file] = pictures.state;
      arrivals.forEach(function (entry) { states[entry.file] = entry.state; });
      return states;
    },
    // Whether the loading screen is over a screen that waits for its pictures.
    waiting: function () { return waitingShown; },
    storageIdle: storageIdle,
    // A file of the writable folder (a plain name), read or written as text, for storage tests.
    readDataFile: function (name) {
      if (!/^[\w.-]+$/.test(name)) throw new Error('not a plain file name: ' + name);
      try { return FS.readFile('/data/' + name, { encoding: 'utf8' }); } catch (e) { return null; }
    },
    writeDataFile: function (name, text) {
      if (!/^[\w.-]+$/.test(name)) throw new Error('not a plain file name: ' + name);
      FS.writeFile('/data/' + name, text);
      persistStorage();
    },
    opened: opened,
    shared: shared,
    downloads: downloads,
    audioState: function () {
      return { unlocked: !!audio, context: audio ? audio.state : null, music: music.state, musicSounding: !!music.source,
               effects: effects.size, time: audio ? audio.currentTime : 0 };
    },
    messageShowing: function () {
      return messages.length === 0 ? null : { title: messages[0].title, text: messages[0].text };
    }
  };
})();
