'use strict';
// A render of one song to a WAV file, by the code of `zunda --render SONG -o NAME.wav`, in a
// worker of its own (the render takes the worker for as long as it runs): the page sends the
// song's name and bytes; the worker sends its progress, then the file's bytes or what went wrong.

const kFolder = '/render/';

var Module = {
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
const started = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });

importScripts('zunda.js');

onmessage = async (event) => {
  const {name, bytes} = event.data;
  await started;
  if (!FS.analyzePath(kFolder).exists) FS.mkdir(kFolder);
  const song = kFolder + name;
  const output = kFolder + name.replace(/\.[^.]*$/, '') + '.wav';
  FS.writeFile(song, bytes);
  const fault = Module.ccall('zunda_render_song', 'string', ['string', 'string'], [song, output]);
  if (fault !== '') {
    postMessage({fault});
    return;
  }
  const wav = FS.readFile(output);
  FS.unlink(output);
  postMessage({wav}, [wav.buffer]);
};
