'use strict';
// The card's frames on their way to the speakers, and the player's clock: a queue of interleaved
// stereo chunks that the audio thread drains a render quantum at a time, fed by the player's
// worker through a port of its own. The worker waits until the output has played what it asks
// for, so the machine keeps the audio's time whatever the browser does to a hidden page's
// timers. This file is the AudioWorklet's module (where registerProcessor exists) and, loaded
// into the page, the output of the ScriptProcessor that stands in where a browser has no
// AudioWorklet.

class CardFrameQueue {
  static kSilence = 0.01;  // -40 dB

  constructor() {
    this.chunks = [];
    this.offset = 0;         // frames of chunks[0] already played
    this.queued = 0;         // frames waiting
    this.consumed = 0;       // frames played in all
    this.underruns = 0;      // times the output ran dry once sound flowed
    this.missingFrames = 0;  // frames of silence played in their place
    this.firstSound = -1;    // the first frame played above kSilence, once there is one
    this.dry = true;
    this.flowing = false;
  }

  push(chunk) {
    this.chunks.push(chunk);
    this.queued += chunk.length / 2;
    this.flowing = true;
  }

  fill(left, right) {
    const wanted = left.length;
    let filled = 0;
    while (filled < wanted && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const frames = Math.min(wanted - filled, chunk.length / 2 - this.offset);
      for (let k = 0; k < frames; ++k) {
        left[filled + k] = chunk[(this.offset + k) * 2];
        right[filled + k] = chunk[(this.offset + k) * 2 + 1];
      }
      if (this.firstSound < 0) this.findSound(left, right, filled, frames);
      filled += frames;
      this.offset += frames;
      if (this.offset * 2 >= chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, filled);
    right.fill(0, filled);
    this.consumed += filled;
    this.queued -= filled;
    if (filled < wanted && this.flowing) {
      if (!this.dry) this.underruns += 1;
      this.missingFrames += wanted - filled;
    }
    this.dry = filled < wanted;
  }

  findSound(left, right, first, frames) {
    for (let k = first; k < first + frames; ++k) {
      if (Math.abs(left[k]) > CardFrameQueue.kSilence ||
          Math.abs(right[k]) > CardFrameQueue.kSilence) {
        this.firstSound = this.consumed + k;
        return;
      }
    }
  }

  report() {
    return {consumed: this.consumed, queued: this.queued, underruns: this.underruns,
            missingFrames: this.missingFrames, firstSound: this.firstSound};
  }
}

// The output's end of the worker's port: chunks (Float32Array) with a request to wake the worker
// ({chunks, wakeAt: frames played, or null; wake: the request's number}) come in; a report, with
// the number of the request, goes out as soon as the output has played as far as the worker
// asked (a message from the audio thread costs: no others).
class CardOutputPort {
  constructor(port) {
    this.queue = new CardFrameQueue();
    this.port = port;
    this.wakeAt = null;
    this.wake = 0;
    port.onmessage = (event) => {
      for (const chunk of event.data.chunks) this.queue.push(chunk);
      if (event.data.wakeAt !== null) {
        this.wakeAt = event.data.wakeAt;
        this.wake = event.data.wake;
      }
    };
  }

  fill(left, right) {
    this.queue.fill(left, right);
    if (this.wakeAt !== null && this.queue.consumed >= this.wakeAt) {
      this.wakeAt = null;
      const report = this.queue.report();
      report.wake = this.wake;
      this.port.postMessage(report);
    }
  }
}

if (typeof registerProcessor === 'function') {
  class CardOutput extends AudioWorkletProcessor {
    constructor() {
      super();
      this.output = null;
      this.port.onmessage = (event) => { this.output = new CardOutputPort(event.data.port); };
    }

    process(inputs, outputs) {
      const channels = outputs[0];
      if (this.output !== null) this.output.fill(channels[0], channels[1]);
      return true;
    }
  }

  registerProcessor('card-output', CardOutput);
}
