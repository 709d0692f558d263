'use strict';
// The page's audio: the output that plays the card's frames (card-output.js) behind a volume,
// connected straight to the player's worker, which feeds it and takes its time from it. Browsers
// let audio start only after a key or a click.

const PageAudio = (() => {
  const kCardRateHz = 44100;  // the card's rate with its 14 voices
  const kScriptFrames = 1024;

  let context = null;
  let gain = null;
  let worker = null;
  let connected = false;

  // Whether the output plays, and how long its frames take to be heard (known once it plays).
  function tellState() {
    const latencyMs = 1000 * ((context.outputLatency ?? 0) + (context.baseLatency ?? 0));
    worker?.postMessage({audioRunning: connected && context.state === 'running', latencyMs});
  }

  // The output's end of the worker's port: the worklet, or a ScriptProcessor on this thread.
  function connectOutput(port) {
    if (context.audioWorklet) {
      return context.audioWorklet.addModule('card-output.js').then(() => {
        const node = new AudioWorkletNode(context, 'card-output',
                                          {numberOfInputs: 0, outputChannelCount: [2]});
        node.port.postMessage({port}, [port]);
        node.connect(gain);
      });
    }
    const output = new CardOutputPort(port);
    const node = context.createScriptProcessor(kScriptFrames, 0, 2);
    node.onaudioprocess = (event) => {
      output.fill(event.outputBuffer.getChannelData(0), event.outputBuffer.getChannelData(1));
    };
    node.connect(gain);
    return Promise.resolve();
  }

  // Opens the output for `playerWorker`; without WebAudio the player runs silent, on a clock.
  function open(playerWorker) {
    worker = playerWorker;
    try {
      context = new AudioContext({sampleRate: kCardRateHz, latencyHint: 'playback'});
    } catch (error) {
      try {
        context = new AudioContext();
      } catch (again) {
        console.warn('No WebAudio: the player runs silent', again);
        return;
      }
    }
    gain = context.createGain();
    gain.connect(context.destination);
    context.onstatechange = tellState;
    const channel = new MessageChannel();
    connectOutput(channel.port1).then(() => {
      worker.postMessage({audioPort: channel.port2, rateHz: context.sampleRate},
                         [channel.port2]);
      connected = true;
      tellState();
    }, (error) => console.warn('No audio output: the player runs silent', error));
  }

  return {
    open,
    // After a key or a click.
    start() {
      if (context && context.state === 'suspended') context.resume();
    },
    running: () => context !== null && context.state === 'running',
    state: () => (context ? context.state : 'unavailable'),
    // 0 to 1, heard as a fraction of the loudness (a squared gain).
    setVolume(fraction) {
      if (gain) gain.gain.value = fraction * fraction;
    },
    gain: () => gain?.gain.value,
  };
})();
