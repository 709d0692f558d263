'use strict';
// The command line's render and measure of one song, in a worker of its own (they take the
// worker for as long as they run). {render: {name, bytes}}: the song rendered to a WAV file by
// the code of `zunda --render SONG -o NAME.wav`; its progress goes out, then the file's bytes or
// what went wrong. {length: {name, bytes, anticlick}}: how long the song plays once through, as
// the live player measures it (bytes null: the song of that name on the built-in drive C:).

const kFolder = '/render/';

var Module = {
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
const started = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });

importScripts('zunda.js');

function songPath({name, bytes}) {
  if (bytes === null) return '/c/' + name;
  if (!FS.analyzePath(kFolder).exists) FS.mkdir(kFolder);
  FS.writeFile(kFolder + name, bytes);
  return kFolder + name;
}

function render(song) {
  const path = songPath(song);
  const output = kFolder + song.name.replace(/\.[^.]*$/, '') + '.wav';
  const fault = Module.ccall('zunda_render_song', 'string', ['string', 'string'], [path, output]);
  if (fault !== '') {
    postMessage({fault});
    return;
  }
  const wav = FS.readFile(output);
  FS.unlink(output);
  postMessage({wav}, [wav.buffer]);
}

function measure(song) {
  const lengthMs = Module.ccall('zunda_song_length', 'number', ['string', 'number'],
                                [songPath(song), song.anticlick ? 1 : 0]);
  postMessage({lengthMs});
}

onmessage = async (event) => {
  await started;
  if ('render' in event.data) render(event.data.render);
  if ('length' in event.data) measure(event.data.length);
};
