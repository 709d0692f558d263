'use strict';
// The command line's render and measure of a song, in workers of their own (render-worker.js):
// Render WAV, the song the player has loaded offered as NAME.wav; and how long each song added
// plays once through, for the seek bar.

const PageRender = (() => {
  let worker = null;
  let url = null;

  // song: {name, bytes}; shows progress through `progress(text)`; resolves to the WAV's
  // {name, url, bytes} or rejects with what went wrong. A render started while another runs
  // ends the other.
  function render(song, progress) {
    worker?.terminate();
    if (url !== null) URL.revokeObjectURL(url);
    url = null;
    const name = song.name.split('/').pop().replace(/\.[^.]*$/, '') + '.wav';
    return new Promise((resolve, reject) => {
      worker = new Worker('render-worker.js');
      worker.onmessage = (event) => {
        const message = event.data;
        if ('progress' in message) {
          const percent = message.progress >= 0 ? ` ${Math.floor(message.progress * 100)} %` : '';
          progress(`Rendering ${name}:${percent}`);
          return;
        }
        worker.terminate();
        worker = null;
        if ('fault' in message) {
          reject(new Error(message.fault));
          return;
        }
        url = URL.createObjectURL(new Blob([message.wav], {type: 'audio/wav'}));
        resolve({name, url, bytes: message.wav.length});
      };
      worker.onerror = (event) => {
        worker = null;
        reject(new Error(event.message || 'the render stopped'));
      };
      worker.postMessage({render: song}, [song.bytes.buffer]);
    });
  }

  // One worker measures the songs, one after the other.
  let measurer = null;
  let measured = Promise.resolve();

  // song: {name, bytes} (bytes null: a song of the built-in drive C:); resolves to how long it
  // plays once through with REMOVE DERUVEZERO on or off (anticlick), in ms, or -1.
  function measure(song, anticlick) {
    measurer ??= new Worker('render-worker.js');
    const length = measured.then(() => new Promise((resolve) => {
      measurer.onmessage = (event) => {
        if ('lengthMs' in event.data) resolve(event.data.lengthMs);
      };
      measurer.onerror = () => resolve(-1);
      measurer.postMessage({length: {...song, anticlick}});
    }));
    measured = length;
    return length;
  }

  return {render, measure};
})();
