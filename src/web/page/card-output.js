'use strict';
// The card's frames on their way to the speakers: a queue of interleaved stereo chunks that the
// audio thread drains a render quantum at a time. This file is the AudioWorklet's module (where
// registerProcessor exists) and, loaded into the page, the queue of the ScriptProcessor that
// stands in where a browser has no AudioWorklet.

class CardFrameQueue {
  constructor() {
    this.chunks = [];
    this.offset = 0;         // frames of chunks[0] already played
    this.consumed = 0;       // frames played in all
    this.underruns = 0;      // times the output ran dry once sound flowed
    this.missingFrames = 0;  // frames of silence played in their place
    this.dry = true;
    this.flowing = false;
  }

  push(chunk) {
    this.chunks.push(chunk);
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
    if (filled < wanted && this.flowing) {
      if (!this.dry) this.underruns += 1;
      this.missingFrames += wanted - filled;
    }
    this.dry = filled < wanted;
  }

  report(frame) {
    return {consumed: this.consumed, frame, underruns: this.underruns,
            missingFrames: this.missingFrames};
  }
}

if (typeof registerProcessor === 'function') {
  const kQuantaPerReport = 16;

  class CardOutput extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new CardFrameQueue();
      this.quanta = 0;
      this.port.onmessage = (event) => this.queue.push(event.data);
    }

    process(inputs, outputs) {
      const channels = outputs[0];
      this.queue.fill(channels[0], channels[1]);
      this.quanta += 1;
      if (this.quanta % kQuantaPerReport === 0) {
        this.port.postMessage(this.queue.report(currentFrame + channels[0].length));
      }
      return true;
    }
  }

  registerProcessor('card-output', CardOutput);
}
