'use strict';
// The player's worker: the program on its PC (zunda.js) runs here, off the page's thread, and
// calls in through ZundaPage. It hands the worker's event loop back whenever it waits; a wait
// ends when the audio output has played what the machine made or the moment of the next frame
// to show (card-output.js wakes it: a frame and the program's next slice share a wake), when the
// page sends a command, or, with no audio playing, when its time is up. The page sends keys,
// files and commands, and is sent text and what the player does; the worker draws the screen
// into the page's canvas itself (an OffscreenCanvas).

const kCardRateHz = 44100;  // the card's rate with its 14 voices
const kLeadFrames = 1024;   // silence ahead of the first chunk, for its way to the output
// How long the output may take past the time it was asked to wake the worker.
const kAudioSlackMs = 100;
// How far the frames played are reckoned on from the output's last report.
const kLongestGuessMs = 250;
const kDrive = '/c/';
const kIncoming = '/incoming/';

// The command kinds, as browser.h numbers them.
const Command = {key: 0, addSong: 1, play: 2, next: 3, previous: 4, forget: 5, restart: 6,
                 pause: 7, seek: 8, mute: 9};

const ZundaPage = (() => {
  const commands = [];
  const added = new Set();  // the names of files added to drive C:
  // How long songs play once through, in ms (-1: they do not), by REMOVE DERUVEZERO's setting
  // and path ("true/c/NAME.669").
  const lengths = new Map();
  let wake = null;
  let wakeTimer = null;
  let ready = false;
  let screen = null;  // the canvas's 2D context
  let keyPending = false;
  let frames = 0;  // drawn
  // Of the frames shown at their moment: how many, and how late by the output's clock, in all
  // (ms) and at most since the last stats.
  const timely = {frames: 0, lateMs: 0, mostLateMs: 0};
  const early = [];  // messages that came before the module was ready

  // A task of its own, for a wait of no time: timers of 0 ms are 4 ms at best.
  const yieldChannel = new MessageChannel();
  yieldChannel.port1.onmessage = () => wakeUp();

  function post(message, transfer = []) {
    postMessage(message, transfer);
  }

  function wakeUp() {
    if (wake === null) return;
    clearTimeout(wakeTimer);
    showFrames();
    const resolve = wake;
    wake = null;
    resolve();
  }

  // ---- Audio: the card's frames to the output, and the output's clock ----

  const audio = {
    rateHz: kCardRateHz,
    latencyMs: 0,    // from a frame played by the output to its sound
    port: null,      // to the output, once there is one
    running: false,  // the page's audio plays
    sent: 0,         // frames handed to the output, or waiting in `chunks` to go
    // The chunks made since the last wait: a message to the audio thread costs, so they go
    // together when the worker waits.
    chunks: [],
    report: {consumed: 0, queued: 0, underruns: 0, missingFrames: 0, firstSound: -1, wake: 0},
    reportAt: 0,
    wakes: 0,  // wakes asked of the output: only the report of the last one ends a wait
    // While nothing plays, a clock stands in for the output, so that the machine keeps time.
    standInDueMs: 0,

    connect(port, rateHz) {
      this.port = port;
      this.rateHz = rateHz;
      port.onmessage = (event) => {
        this.report = event.data;
        this.reportAt = performance.now();
        if (event.data.wake === this.wakes) wakeUp();
      };
    },

    flowing() {
      return this.port !== null && this.running;
    },

    write(samples) {
      const frames = samples.length / 2;
      if (this.flowing()) {
        if (this.sent === 0) {
          this.chunks.push(new Float32Array(2 * kLeadFrames));
          this.sent = kLeadFrames;
        }
        this.chunks.push(samples);
        this.sent += frames;
        return;
      }
      const now = performance.now();
      this.standInDueMs = Math.max(now, this.standInDueMs) + frames * 1000 / this.rateHz;
    },

    // Frames played by now: by the last report, and by the clock since, as far as was sent.
    played() {
      const since = Math.min(performance.now() - this.reportAt, kLongestGuessMs);
      return Math.min(this.sent, this.report.consumed + since * this.rateHz / 1000);
    },

    queuedFrames() {
      if (!this.flowing()) {
        return Math.max(0, this.standInDueMs - performance.now()) * this.rateHz / 1000;
      }
      return Math.max(0, this.sent - this.played());
    },

    // Sends the chunks made, with the request to wake the worker when the output has played
    // `wakeAt` frames (null: no request).
    send(wakeAt) {
      if (this.port === null || (this.chunks.length === 0 && wakeAt === null)) return;
      const chunks = this.chunks;
      this.chunks = [];
      if (wakeAt !== null) this.wakes += 1;
      this.port.postMessage({chunks, wakeAt, wake: this.wakes}, chunks.map((chunk) => chunk.buffer));
    },

    stats() {
      return {
        underruns: this.report.underruns,
        missingFrames: this.report.missingFrames,
        playedFrames: this.report.consumed,
        firstSoundFrame: this.report.firstSound,
        queuedMs: this.queuedFrames() * 1000 / this.rateHz,
        rateHz: this.rateHz,
      };
    },
  };

  // Waits up to `ms`: see the top of the file. Every wake shows the frames that are due.
  function wait(ms) {
    return new Promise((resolve) => {
      wake = resolve;
      // Paced by the output while it has that much to play (not while the player is paused).
      const paced = ms > 0 && commands.length === 0 && audio.flowing() &&
                    audio.queuedFrames() >= ms * audio.rateHz / 1000;
      let wakeAt = null;
      if (paced) {
        wakeAt = audio.played() + ms * audio.rateHz / 1000;
        if (frameQueue.length > 0) wakeAt = Math.min(wakeAt, frameQueue[0].dueFrame);
      }
      audio.send(wakeAt);
      if (commands.length > 0) {
        wakeUp();
      } else if (ms <= 0) {
        yieldChannel.port2.postMessage(0);
      } else {
        wakeTimer = setTimeout(wakeUp, paced ? ms + kAudioSlackMs : Math.min(ms, msToFrame()));
      }
    });
  }

  function command(kind, text = '', flag = false, number = 0) {
    commands.push({kind, text, flag, number});
    wakeUp();
  }

  // ---- Files the page adds to drive C: ----

  function exists(path) {
    return FS.analyzePath(path).exists;
  }

  // Why the player cannot load the song of that name in the current folder ('' when it can).
  // Called while the program waits, as a plain call: ccall would take it for a wait's end.
  function songProblem(name) {
    const size = lengthBytesUTF8(name) + 1;
    const path = Module._malloc(size);
    stringToUTF8(name, path, size);
    const problem = UTF8ToString(Module._zunda_song_problem(path));
    Module._free(path);
    return problem;
  }

  // Songs are checked as the command line checks them and refused in words; pictures are
  // taken as they are (the player ignores one it cannot show). The songs join the play list
  // when the page says (listAdd), once it knows how long they play.
  function addFiles(files, batch) {
    const results = [];
    for (const {name, bytes} of files) {
      try {
        if (/\.bmp$/i.test(name)) {
          FS.writeFile(kDrive + name, bytes);
          added.add(name);
          results.push({name, backdrop: true});
          continue;
        }
        FS.writeFile(kIncoming + name, bytes);
        const problem = songProblem(name);
        if (problem !== '') {
          FS.unlink(kIncoming + name);
          results.push({name, problem});
          continue;
        }
        if (exists(kDrive + name)) FS.unlink(kDrive + name);
        FS.rename(kIncoming + name, kDrive + name);
        added.add(name);
        results.push({name, song: true});
      } catch (error) {
        results.push({name, problem: `${name} cannot be written to drive C: (${error})`});
      }
    }
    post({added: results, batch});
  }

  function forget() {
    for (const name of added) {
      if (exists(kDrive + name)) FS.unlink(kDrive + name);
    }
    added.clear();
    command(Command.forget);
  }

  // ---- Messages from the page ----

  function take(message) {
    if ('key' in message) {
      command(Command.key, message.key, message.ctrl);
      keyPending = true;
    } else if ('addFiles' in message) {
      addFiles(message.addFiles, message.batch);
    } else if ('listAdd' in message) {
      for (const name of message.listAdd) command(Command.addSong, kDrive + name, message.play);
    } else if ('songLength' in message) {
      const {name, anticlick, lengthMs} = message.songLength;
      lengths.set(`${anticlick}${kDrive}${name}`, lengthMs);
    } else if ('play' in message) {
      command(Command.play, kDrive + message.play);
    } else if ('next' in message) {
      command(Command.next);
    } else if ('previous' in message) {
      command(Command.previous);
    } else if ('forget' in message) {
      forget();
    } else if ('restart' in message) {
      command(Command.restart);
    } else if ('pause' in message) {
      command(Command.pause);
    } else if ('seek' in message) {
      command(Command.seek, '', false, message.seek);
    } else if ('mute' in message) {
      command(Command.mute, '', false, message.mute);
    } else if ('readSong' in message) {
      const bytes = FS.readFile(kDrive + message.readSong);
      post({song: {name: message.readSong, bytes}}, [bytes.buffer]);
    } else if ('driveFiles' in message) {
      post({driveFiles: FS.readdir(kDrive), request: message.driveFiles});
    } else if ('stats' in message) {
      post({stats: {...audio.stats(), frames, timely: {...timely}}, request: message.stats});
      timely.mostLateMs = 0;
    } else if ('picture' in message) {
      post({picture: picture(), request: message.picture});
    }
  }

  onmessage = (event) => {
    const message = event.data;
    // These need no module.
    if ('canvas' in message) {
      screen = message.canvas.getContext('2d', {alpha: false});
    } else if ('visible' in message) {
      ZundaPage.visible = message.visible;
    } else if ('audioPort' in message) {
      audio.connect(message.audioPort, message.rateHz);
    } else if ('audioRunning' in message) {
      audio.running = message.audioRunning;
      audio.latencyMs = message.latencyMs;
    } else if (ready) {
      take(message);
    } else {
      early.push(message);
    }
  };

  function started() {
    FS.mkdir(kIncoming);
    FS.chdir(kIncoming);
    ready = true;
    for (const message of early.splice(0)) take(message);
  }

  // ---- The screen ----

  // Frames that wait for the output to play their moment, in the order they were made (each
  // the rows that changed since the one before, in the program's memory, which keeps them until
  // they are shown): {pixels, width, height, firstRow, rows, dueFrame}, shown once the output
  // has played dueFrame frames (the frame's own and the output's latency).
  const frameQueue = [];

  function putFrame({pixels, width, height, firstRow, rows}) {
    const canvas = screen.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * rows * 4);
    screen.putImageData(new ImageData(bytes, width, rows), 0, firstRow);
    frames += 1;
  }

  // The frame the output is at, for the frames: once it has played all it was given (a pause),
  // no moment comes later, and every frame is due.
  function frameClock() {
    const played = audio.played();
    return played >= audio.sent ? Infinity : played;
  }

  // Shows the frames that are due (all of them with `all`).
  function showFrames(all = false) {
    if (frameQueue.length === 0) return;
    const played = frameClock();
    while (frameQueue.length > 0 && (all || frameQueue[0].dueFrame <= played)) {
      const frame = frameQueue.shift();
      putFrame(frame);
      if (played === Infinity || frame.dueFrame > played) continue;  // not at its moment
      const lateMs = (played - frame.dueFrame) * 1000 / audio.rateHz;
      timely.frames += 1;
      timely.lateMs += lateMs;
      timely.mostLateMs = Math.max(timely.mostLateMs, lateMs);
    }
  }

  // How long until the next frame is due (Infinity: none waits).
  function msToFrame() {
    if (frameQueue.length === 0) return Infinity;
    const due = Math.min(frameQueue[0].dueFrame, audio.sent);
    return Math.max(0, due - audio.played()) * 1000 / audio.rateHz;
  }

  // Rows [firstRow, firstRow + rows) of a picture of width x height, shown when the output plays
  // its frame audioFrame (negative: at once, with the frames before it).
  function drawFrame(pixels, width, height, firstRow, rows, audioFrame) {
    if (screen === null) return;
    if (audioFrame < 0 || !audio.flowing()) {
      showFrames(true);
      putFrame({pixels, width, height, firstRow, rows});
      // The page times a key's answer by the first frame after it.
      if (keyPending) post({drawn: true});
      keyPending = false;
      return;
    }
    const dueFrame = audioFrame + audio.latencyMs * audio.rateHz / 1000;
    frameQueue.push({pixels, width, height, firstRow, rows, dueFrame});
  }

  function switchOff() {
    if (screen === null) return;
    showFrames(true);
    screen.fillStyle = '#000';
    screen.fillRect(0, 0, screen.canvas.width, screen.canvas.height);
  }

  // What the canvas shows: its size, the number of colours, and a fingerprint of its pixels.
  function picture() {
    const {width, height} = screen.canvas;
    const {data} = screen.getImageData(0, 0, width, height);
    const colours = new Set();
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      colours.add(rgb);
      hash = (Math.imul(hash, 31) + rgb) | 0;
    }
    return {width, height, hash, colours: colours.size};
  }

  return {
    visible: true,
    audio, wait, post, started, drawFrame, switchOff,
    takeCommand: () => commands.shift(),
    songLength: (path, anticlick) => lengths.get(`${anticlick}${path}`),
  };
})();

var Module = {
  onRuntimeInitialized: () => ZundaPage.started(),
  onAbort: (reason) => ZundaPage.post({message: `The player stopped: ${reason}`}),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

importScripts('zunda.js');
