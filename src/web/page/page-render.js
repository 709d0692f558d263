'use strict';
// Render WAV: the song the player has loaded, rendered in a worker of its own
// (render-worker.js) by the code of the command line's render, offered as NAME.wav.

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
      worker.postMessage(song, [song.bytes.buffer]);
    });
  }

  return {render};
})();
