'use strict';
// The page around the player (zunda.js): the canvas, the keys, drive C: and the audio. The
// program calls in through ZundaPage; it runs on this thread and hands the event loop back
// whenever it waits.

const ZundaPage = (() => {
  const kMaxFileBytes = 64 * 1024 * 1024;
  const kMaxQueuedKeys = 64;
  const kCardRateHz = 44100;  // the card's rate with its 14 voices
  const kLeadFrames = 1024;
  const kDrive = '/c/';

  const canvas = document.getElementById('screen');
  const screenContext = canvas.getContext('2d', {alpha: false});
  const screenText = document.getElementById('screen-text');
  const message = document.getElementById('message');
  const stdout = document.getElementById('stdout');
  const songs = document.getElementById('songs');
  const dropHint = document.getElementById('drop-hint');
  let image = null;
  const keys = [];

  let resolveReady;
  const ready = new Promise((resolve) => { resolveReady = resolve; });

  // ---- Audio: the card's frames into WebAudio, paced by what the output has played ----

  const audio = {
    rateHz: kCardRateHz,
    context: null,
    post: null,  // hands a chunk to the output once it plays
    sent: 0,
    report: {consumed: 0, frame: 0, underruns: 0, missingFrames: 0},
    // Until the output plays, a clock stands in for it, so that the machine keeps real time.
    standInDueMs: 0,

    open() {
      try {
        this.context = new AudioContext({sampleRate: kCardRateHz, latencyHint: 'interactive'});
      } catch (error) {
        try {
          this.context = new AudioContext();
        } catch (again) {
          console.warn('No WebAudio: the player runs silent', again);
          return;
        }
      }
      this.rateHz = this.context.sampleRate;
      const connect = (node, post) => {
        node.connect(this.context.destination);
        this.post = post;
      };
      if (this.context.audioWorklet) {
        this.context.audioWorklet.addModule('card-output.js').then(() => {
          const node = new AudioWorkletNode(this.context, 'card-output',
                                            {numberOfInputs: 0, outputChannelCount: [2]});
          node.port.onmessage = (event) => { this.report = event.data; };
          connect(node, (chunk) => node.port.postMessage(chunk, [chunk.buffer]));
        }, (error) => console.warn('No AudioWorklet: the player runs silent', error));
      } else {
        const queue = new CardFrameQueue();
        const node = this.context.createScriptProcessor(1024, 0, 2);
        node.onaudioprocess = (event) => {
          queue.fill(event.outputBuffer.getChannelData(0), event.outputBuffer.getChannelData(1));
          this.report = queue.report(Math.round(event.playbackTime * this.rateHz) + 1024);
        };
        connect(node, (chunk) => queue.push(chunk));
      }
    },

    // Browsers let audio start only after a key or a click.
    start() {
      if (this.context && this.context.state === 'suspended') this.context.resume();
    },

    playing() {
      return this.post !== null && this.context.state === 'running';
    },

    write(samples) {
      const frames = samples.length / 2;
      if (this.playing()) {
        // A lead of silence covers the time the first chunk takes to reach the output.
        if (this.sent === 0) {
          this.post(new Float32Array(2 * kLeadFrames));
          this.sent = kLeadFrames;
        }
        this.post(new Float32Array(samples));
        this.sent += frames;
        return;
      }
      const now = performance.now();
      this.standInDueMs = Math.max(now, this.standInDueMs) + frames * 1000 / this.rateHz;
    },

    queuedFrames() {
      if (!this.playing()) {
        return Math.max(0, this.standInDueMs - performance.now()) * this.rateHz / 1000;
      }
      // Played by the last report, and by the output's clock since then.
      const since = Math.max(0, this.context.currentTime * this.rateHz - this.report.frame);
      return Math.max(0, this.sent - this.report.consumed - since);
    },

    state() {
      return this.context ? this.context.state : 'unavailable';
    },

    stats() {
      return {
        underruns: this.report.underruns,
        missingFrames: this.report.missingFrames,
        playedFrames: this.report.consumed,
        queuedMs: this.queuedFrames() * 1000 / this.rateHz,
        rateHz: this.rateHz,
      };
    },
  };

  // ---- Drive C: files the user adds ----

  // The name a file gets on drive C:, or null: the last component of what the browser gives,
  // without control characters; no dot names (".", ".." and hidden ones).
  function driveName(name) {
    const last = name.split(/[\\/]/).pop();
    const clean = Array.from(last).filter((c) => c >= ' ' && c !== '\x7f').join('').trim();
    return clean === '' || clean.startsWith('.') ? null : clean;
  }

  // Control characters as \xNN: a name shows what it holds, and a message stays one line.
  function escaped(text) {
    return text.replace(/[\x00-\x1f\x7f-\x9f]/g,
                        (c) => '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0'));
  }

  function shown(name) {
    const text = escaped(name);
    return text.length > 60 ? text.slice(0, 57) + '...' : text;
  }

  async function addFiles(files) {
    await ready;
    const added = [];
    let refusal = null;
    for (const file of files) {
      const name = driveName(file.name);
      if (name === null || !/\.(669|bmp)$/i.test(name)) {
        refusal = `${shown(file.name)} is not a .669 song or a .bmp picture: not added`;
      } else if (file.size > kMaxFileBytes) {
        refusal = `${shown(file.name)} is larger than 64 MiB: not added`;
      } else {
        try {
          Module.FS.writeFile(kDrive + name, new Uint8Array(await file.arrayBuffer()));
          added.push(name);
        } catch (error) {
          refusal = `${shown(file.name)} cannot be read: not added`;
        }
      }
    }
    const parts = [];
    if (added.length > 0) parts.push(`Added to drive C: ${shown(added.join(', '))} (FILE lists it)`);
    if (refusal !== null) parts.push(refusal);
    if (parts.length > 0) showMessage(parts.join('; '));
  }

  // ---- What the program calls ----

  function showMessage(text) {
    message.textContent = escaped(text);
  }

  function takeKey() {
    return keys.shift();
  }

  function drawFrame(rgba, width, height) {
    if (image === null || image.width !== width || image.height !== height) {
      canvas.width = width;
      canvas.height = height;
      image = screenContext.createImageData(width, height);
    }
    image.data.set(rgba);
    screenContext.putImageData(image, 0, 0);
  }

  // One element a line, so that a change rewrites only the lines it touches.
  function showScreenText(text) {
    const lines = text.split(/(?<=\n)/);
    while (screenText.childElementCount > lines.length) screenText.lastElementChild.remove();
    while (screenText.childElementCount < lines.length) {
      screenText.appendChild(document.createElement('span'));
    }
    lines.forEach((line, i) => {
      const element = screenText.children[i];
      if (element.textContent !== line) element.textContent = line;
    });
  }

  function writeStdout(bytes) {
    const text = String.fromCharCode(...bytes).replace(/\r/g, '');
    stdout.textContent = (stdout.textContent + text).slice(-4000);
    console.log(text.trimEnd());
  }

  // ---- The page's events ----

  window.addEventListener('keydown', (event) => {
    audio.start();
    if (event.target instanceof HTMLInputElement) return;
    if (event.altKey || event.metaKey || event.key === 'F11' || event.key === 'F12') return;
    if (keys.length < kMaxQueuedKeys) keys.push({key: event.key, ctrl: event.ctrlKey});
    // Browser shortcuts with Ctrl stay the browser's, but for Ctrl-C, the player's stop key.
    if (!event.ctrlKey || event.key === 'c' || event.key === 'Pause') event.preventDefault();
  });
  window.addEventListener('pointerdown', () => audio.start());

  songs.addEventListener('change', () => {
    addFiles(Array.from(songs.files));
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
    addFiles(Array.from(event.dataTransfer.files));
  });

  audio.open();
  canvas.focus();
  window.zundaAudioState = () => audio.state();
  window.zundaAudioStats = () => audio.stats();

  return {audio, ready, resolveReady, takeKey, drawFrame, showScreenText, showMessage, writeStdout};
})();

var Module = {
  onRuntimeInitialized: () => ZundaPage.resolveReady(),
  onAbort: (reason) => ZundaPage.showMessage(`The player stopped: ${reason}`),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
