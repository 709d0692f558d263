'use strict';
// The page around the player, whose program runs in a worker (player-worker.js): the canvas and
// the text mirror, the keys (the keyboard's and the on-screen ones), the play list, the files
// added to drive C: (picked, dropped, linked with ?song=, kept from the last visit), the
// volume, the render to WAV, and what a screen reader is told.

(() => {
  const kMaxFileBytes = 64 * 1024 * 1024;
  const kAnnouncementsKept = 4;

  const element = (id) => document.getElementById(id);
  const canvas = element('screen');
  const screenText = element('screen-text');
  const message = element('message');
  const stdout = element('stdout');
  const announcements = element('announcements');
  const playlist = element('playlist');
  const listEmpty = element('list-empty');
  const forgetButton = element('forget');
  const downloadButton = element('download');
  const downloadLink = element('download-link');
  const powerOff = element('power-off');
  const keysPanel = element('keys');
  const keysShown = element('keys-shown');
  const songs = element('songs');
  const dropHint = element('drop-hint');

  const worker = new Worker('player-worker.js');
  PageAudio.open(worker);
  // The worker draws the screen.
  const offscreen = canvas.transferControlToOffscreen();
  worker.postMessage({canvas: offscreen}, [offscreen]);

  // ---- Names and words ----

  // Control characters as \xNN: a name shows what it holds, and a message stays one line.
  function printable(text) {
    return text.replace(/[\x00-\x1f\x7f-\x9f]/g,
                        (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);
  }

  // A name as it may be shown: printable, at most 60 characters.
  function shown(name) {
    const text = printable(name);
    return text.length > 60 ? text.slice(0, 57) + '...' : text;
  }

  // The name a file gets on drive C:, or null: the last component of what the browser gives,
  // without control characters; no dot names (".", ".." and hidden ones).
  function driveName(name) {
    const last = name.split(/[\\/]/).pop();
    const clean = Array.from(last).filter((c) => c >= ' ' && c !== '\x7f').join('').trim();
    return clean === '' || clean.startsWith('.') ? null : clean;
  }

  // Said to a screen reader (#announcements, a polite live region): each one a line of its own,
  // the last few kept.
  function announce(text) {
    if (text === '') return;
    const line = document.createElement('p');
    line.textContent = text;
    announcements.append(line);
    while (announcements.childElementCount > kAnnouncementsKept) {
      announcements.firstElementChild.remove();
    }
  }

  function showMessage(text) {
    message.textContent = printable(text);
    announce(printable(text));
  }

  // Only what changed is written: a write of the same text still lays the page out again.
  const setText = (node, text) => {
    if (node.textContent !== text) node.textContent = text;
  };
  const setAttribute = (node, name, value) => {
    if (node.getAttribute(name) !== value) node.setAttribute(name, value);
  };

  // ---- The screen ----

  // When the last key went to the player, and when its worker first drew the screen after it.
  const timing = {keyAt: 0, drawnAt: 0};

  function drawn() {
    requestAnimationFrame(() => { timing.drawnAt = performance.now(); });
  }

  // One element a line, so that a change rewrites only the lines it touches.
  function showScreenText(text) {
    const lines = text.split(/(?<=\n)/);
    while (screenText.childElementCount > lines.length) screenText.lastElementChild.remove();
    while (screenText.childElementCount < lines.length) {
      screenText.appendChild(document.createElement('span'));
    }
    lines.forEach((line, i) => setText(screenText.children[i], line));
  }

  function writeStdout(bytes) {
    const text = String.fromCharCode(...bytes).replace(/\r/g, '');
    stdout.textContent = (stdout.textContent + text).slice(-4000);
    console.log(text.trimEnd());
  }

  function showPoweredOff(exitCode) {
    powerOff.hidden = false;
    const how = exitCode < 0 ? 'it was switched off' : `the player has ended (exit code ${exitCode})`;
    showMessage(`The PC is off: ${how}. A key or the button switches it on again.`);
    element('restart').focus();
  }

  function restart() {
    powerOff.hidden = true;
    showMessage('');
    worker.postMessage({restart: true});
    canvas.focus();
  }

  // ---- What plays: pause, the seek bar, the channels ----

  const pauseButton = element('pause');
  const seek = element('seek');
  const time = element('time');
  const mutes = Array.from(element('mutes').querySelectorAll('button'));
  let muted = 0;
  let seeking = false;  // the user holds the seek bar

  // m:ss, or h:mm:ss from an hour on, as the other players show it.
  function playingTime(ms) {
    const seconds = Math.floor(Math.max(ms, 0) / 1000);
    const two = (n) => String(n).padStart(2, '0');
    const hours = Math.floor(seconds / 3600);
    return hours > 0 ? `${hours}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`
                     : `${Math.floor(seconds / 60)}:${two(seconds % 60)}`;
  }

  const kPaused = 2;
  let lastStatus = null;
  function showStatus(status) {
    lastStatus = status;
    const paused = status.playback === kPaused;
    setText(pauseButton, paused ? 'Play' : 'Pause');
    setAttribute(pauseButton, 'aria-pressed', String(paused));
    const known = status.lengthMs >= 0;
    seek.disabled = !known;
    if (known) {
      const max = String(Math.floor(status.lengthMs / 1000));
      if (seek.max !== max) seek.max = max;
      const value = String(Math.floor(status.positionMs / 1000));
      if (!seeking && seek.value !== value) seek.value = value;
      const shownTime = `${playingTime(status.positionMs)} / ${playingTime(status.lengthMs)}`;
      setText(time, shownTime);
      setAttribute(seek, 'aria-valuetext', shownTime);
    } else {
      setText(time, playingTime(status.positionMs));
    }
    muted = status.muted;
    mutes.forEach((button, i) => setAttribute(button, 'aria-pressed', String((muted >> i & 1) === 1)));
  }

  // ---- The play list ----

  let listSongs = [];
  let loadedSong = null;

  function showPlayList(names, loaded) {
    listSongs = names;
    playlist.replaceChildren(...names.map((name, i) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = shown(name);
      button.addEventListener('click', () => worker.postMessage({play: name}));
      if (i === loaded) item.setAttribute('aria-current', 'true');
      item.append(button);
      return item;
    }));
    listEmpty.hidden = names.length > 0;
    forgetButton.disabled = names.length === 0;
  }

  function showLoadedSong(name) {
    loadedSong = name;
    downloadButton.disabled = false;
    document.title = `${shown(name)} - ZUNDA Norkel`;
  }

  // ---- Sound, and songs that wait for it ----

  // Browsers let sound start only after a key or a click: a song added before that starts with
  // the next one, which does nothing else.
  let pendingStart = null;

  function gesture() {
    PageAudio.start();
    if (pendingStart === null) return false;
    const start = pendingStart;
    pendingStart = null;
    start();
    return true;
  }

  // ---- Files added to drive C: ----

  let nextBatch = 0;
  const batches = new Map();

  // files: [{name, bytes}] of names as the browser gives them. keep: kept for the next visit.
  function addFiles(files, {keep, restored = false}) {
    const refusals = [];  // in the files' order, with the worker's to come in their places
    const accepted = [];
    for (const file of files) {
      const name = driveName(file.name);
      if (name === null || !/\.(669|bmp)$/i.test(name)) {
        refusals.push(`${shown(file.name)} is not a .669 song or a .bmp picture: not added`);
      } else if (file.bytes.length > kMaxFileBytes) {
        refusals.push(`${shown(file.name)} is larger than 64 MiB: not added`);
      } else {
        refusals.push(name);
        accepted.push({name, bytes: file.bytes});
      }
    }
    const batch = nextBatch++;
    batches.set(batch, {refusals, accepted, keep, restored});
    worker.postMessage({addFiles: accepted, play: !restored && PageAudio.running(), batch});
  }

  async function readFiles(fileList) {
    const files = [];
    const unread = [];
    for (const file of fileList) {
      try {
        files.push({name: file.name, bytes: new Uint8Array(await file.arrayBuffer())});
      } catch (error) {
        unread.push(file.name);
      }
    }
    if (unread.length > 0) showMessage(`${unread.map(shown).join(', ')} cannot be read: not added`);
    addFiles(files, {keep: true});
  }

  // How long the song plays once through, with REMOVE DERUVEZERO on and off, told to the player:
  // the first at once (the player starts with it on), the second when it comes.
  function measure(song) {
    const tell = (anticlick) => PageRender.measure(song, anticlick).then((lengthMs) => {
      worker.postMessage({songLength: {name: song.name, anticlick, lengthMs}});
    });
    return tell(true).then(() => { tell(false); });
  }

  // The songs of a batch join the play list once they are measured.
  async function filesAdded(results, batch) {
    const {refusals, accepted, keep, restored} = batches.get(batch);
    batches.delete(batch);
    const added = results.filter((result) => result.song).map((result) => result.name);
    const backdrops = results.filter((result) => result.backdrop).map((result) => result.name);
    const problems = new Map(results.filter((result) => result.problem)
                                 .map((result) => [result.name, result.problem]));
    if (keep) {
      const good = new Set([...added, ...backdrops]);
      for (const file of accepted.filter((file) => good.has(file.name))) {
        PageStore.keep(file.name, file.bytes).catch(keptNothing);
      }
    }
    const parts = [];
    if (added.length > 0) {
      parts.push(`${restored ? 'Kept from your last visit' : 'Added to the play list'}: ` +
                 added.map(shown).join(', '));
    }
    if (backdrops.length > 0) {
      parts.push(`Added ${backdrops.map(shown).join(', ')} (SCOPE shows the first backdrop by ` +
                 'name from the player\'s next start)');
    }
    for (const refusal of refusals) {
      if (problems.has(refusal)) {
        parts.push(`${printable(problems.get(refusal))}: not added`);
      } else if (!accepted.some((file) => file.name === refusal)) {
        parts.push(refusal);
      }
    }
    const songs = accepted.filter((file) => added.includes(file.name));
    await Promise.all(songs.map(measure));
    const play = !restored && PageAudio.running();
    worker.postMessage({listAdd: added, play});
    if (added.length > 0 && !restored && !play) {
      const first = added[0];
      pendingStart = () => worker.postMessage({play: first});
      parts.push('press a key or tap the page to play');
    }
    if (parts.length > 0) showMessage(parts.join('; '));
  }

  let saidKeptNothing = false;
  function keptNothing(error) {
    console.warn('The page keeps no files', error);
    if (!saidKeptNothing) showMessage('This browser gives the page no storage: added songs are not kept');
    saidKeptNothing = true;
  }

  async function restoreKept() {
    try {
      const kept = await PageStore.all();
      if (kept.length > 0) addFiles(kept, {keep: false, restored: true});
    } catch (error) {
      keptNothing(error);
    }
  }

  // ?song=ADDRESS: a song from this page's server, or any that lets other pages read it.
  async function songFromLink() {
    const address = new URLSearchParams(location.search).get('song');
    if (address === null) return;
    let url;
    try {
      url = new URL(address, location.href);
    } catch (error) {
      showMessage(`?song= names no web address: ${shown(address)}`);
      return;
    }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') {
      showMessage(`?song= takes an http or https address, not ${shown(url.href)}`);
      return;
    }
    let name = driveName(decodeURIComponent(url.pathname.split('/').pop())) ?? 'LINKED.669';
    if (!/\.669$/i.test(name)) name += '.669';
    showMessage(`Fetching ${shown(url.href)}`);
    let bytes;
    try {
      const response = await fetch(url);
      if (!response.ok) {
        showMessage(`${shown(url.href)} was refused: the server answered ` +
                    `${response.status} ${shown(response.statusText)}`.trimEnd());
        return;
      }
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      showMessage(`${shown(url.href)} could not be fetched: its server did not answer, or does ` +
                  'not let other pages read it (CORS)');
      return;
    }
    addFiles([{name, bytes}], {keep: false});
  }

  async function forget() {
    try {
      await PageStore.forget();
    } catch (error) {
      keptNothing(error);
    }
    worker.postMessage({forget: true});
    showMessage('The added songs are forgotten');
  }

  // ---- Render WAV ----

  let renderSong = null;  // resolves the worker's copy of the song

  async function download() {
    if (loadedSong === null) return;
    downloadButton.disabled = true;
    downloadLink.hidden = true;
    try {
      const song = await new Promise((resolve) => {
        renderSong = resolve;
        worker.postMessage({readSong: loadedSong});
      });
      const wav = await PageRender.render(song, (text) => { downloadButton.textContent = text; });
      downloadLink.href = wav.url;
      downloadLink.download = wav.name;
      downloadLink.textContent = `Save ${wav.name} (${(wav.bytes / 1048576).toFixed(1)} MB)`;
      downloadLink.hidden = false;
      announce(`${wav.name} is rendered: the link after the button saves it`);
    } catch (error) {
      showMessage(`The song does not render: ${printable(error.message)}`);
    } finally {
      downloadButton.textContent = 'Render WAV';
      downloadButton.disabled = false;
    }
  }

  // ---- The worker's messages ----

  const requests = new Map();
  let nextRequest = 0;
  function ask(what) {
    const request = nextRequest++;
    return new Promise((resolve) => {
      requests.set(request, resolve);
      worker.postMessage({[what]: request});
    });
  }
  function answer(request, value) {
    requests.get(request)?.(value);
    requests.delete(request);
  }

  worker.onmessage = (event) => {
    const m = event.data;
    if ('drawn' in m) drawn();
    else if ('screenText' in m) showScreenText(m.screenText);
    else if ('announce' in m) announce(m.announce);
    else if ('message' in m) showMessage(m.message);
    else if ('stdout' in m) writeStdout(m.stdout);
    else if ('playList' in m) showPlayList(m.playList, m.loaded);
    else if ('loadedSong' in m) showLoadedSong(m.loadedSong);
    else if ('poweredOff' in m) showPoweredOff(m.poweredOff);
    else if ('status' in m) showStatus(m.status);
    else if ('statusLine' in m) setText(element('status'), m.statusLine);
    else if ('added' in m) filesAdded(m.added, m.batch);
    else if ('song' in m) renderSong?.(m.song);
    else if ('stats' in m) answer(m.request, m.stats);
    else if ('driveFiles' in m) answer(m.request, m.driveFiles);
    else if ('picture' in m) answer(m.request, m.picture);
  };
  worker.onerror = (event) => showMessage(`The player stopped: ${event.message}`);

  // ---- The page's events ----

  // Keys on a control are the control's; Alt, Meta, F11 and F12 are the browser's.
  function forThePlayer(event) {
    if (event.target instanceof Element &&
        event.target.closest('button, input, select, textarea, summary, a, [contenteditable]')) {
      return false;
    }
    return !(event.altKey || event.metaKey || event.key === 'F11' || event.key === 'F12');
  }

  function sendKey(key, ctrl, at) {
    if (!powerOff.hidden) {
      restart();
      return;
    }
    worker.postMessage({key, ctrl});
    timing.keyAt = at;
  }

  window.addEventListener('keydown', (event) => {
    if (!forThePlayer(event)) {
      PageAudio.start();
      return;
    }
    // Browser shortcuts with Ctrl stay the browser's, but for Ctrl-C, the player's stop key.
    if (!event.ctrlKey || event.key === 'c' || event.key === 'Pause') event.preventDefault();
    if (gesture()) return;
    sendKey(event.key, event.ctrlKey, event.timeStamp);
  });
  window.addEventListener('pointerdown', gesture);

  for (const button of keysPanel.querySelectorAll('button')) {
    // On pointerdown, so that a tap does not wait for the click, nor moves the focus.
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      sendKey(button.dataset.key, false, event.timeStamp);
    });
    button.addEventListener('click', (event) => {
      // A click from the keyboard or a screen reader, which gives no pointerdown.
      if (event.detail === 0) sendKey(button.dataset.key, false, event.timeStamp);
    });
  }
  const showKeys = (on) => {
    keysPanel.hidden = !on;
    keysShown.setAttribute('aria-expanded', String(on));
    document.body.classList.toggle('keys-shown', on);
  };
  keysShown.addEventListener('click', () => showKeys(keysPanel.hidden));
  if (matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) showKeys(true);

  element('previous').addEventListener('click', () => worker.postMessage({previous: true}));
  pauseButton.addEventListener('click', () => worker.postMessage({pause: true}));
  seek.addEventListener('input', () => {
    seeking = true;
    time.textContent = `${playingTime(seek.value * 1000)} / ${playingTime(seek.max * 1000)}`;
  });
  seek.addEventListener('change', () => {
    seeking = false;
    worker.postMessage({seek: seek.value * 1000});
  });
  mutes.forEach((button, i) => button.addEventListener('click', () => {
    worker.postMessage({mute: muted ^ (1 << i)});
  }));
  element('next').addEventListener('click', () => worker.postMessage({next: true}));
  element('restart').addEventListener('click', restart);
  forgetButton.addEventListener('click', forget);
  downloadButton.addEventListener('click', download);
  const volume = element('volume');
  volume.addEventListener('input', () => PageAudio.setVolume(volume.value / 100));

  songs.addEventListener('change', () => {
    readFiles(Array.from(songs.files));
    songs.value = '';
    canvas.focus();
  });
  const dragging = (on) => {
    document.body.classList.toggle('dragging', on);
    dropHint.hidden = !on;
  };
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    dragging(true);
  });
  window.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) dragging(false);
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    dragging(false);
    readFiles(Array.from(event.dataTransfer.files));
  });

  const tellVisibility = () => {
    worker.postMessage({visible: document.visibilityState === 'visible'});
  };
  document.addEventListener('visibilitychange', tellVisibility);
  tellVisibility();

  canvas.focus();
  measure({name: 'DEMO.669', bytes: null});
  restoreKept().then(songFromLink);

  // For tests and measurements.
  window.zundaAudioState = () => PageAudio.state();
  window.zundaAudioStats = () => ask('stats');
  window.zundaDriveFiles = () => ask('driveFiles');
  window.zundaPicture = () => ask('picture');
  window.zundaVolume = () => PageAudio.gain();
  window.zundaStatus = () => lastStatus;
  window.zundaTiming = timing;
})();
