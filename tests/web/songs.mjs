// 669 modules made for the page's tests: one looped sample, pattern 0 played once and looped,
// the song's three lines of text to tell the songs apart on the screen.
const kHeaderBytes = 0x1F1;
const kSampleRecordBytes = 25;
const kPatternBytes = 64 * 8 * 3;
const kSampleBytes = 2000;

// text: up to three lines of 36 characters; tempo: 0..15 (row lengths of 1, 3, 6, 9, 12, ...
// play-timer ticks of 9.92 ms); rows: the rows played; notes: [{row, channel, note, volume}]
// (note 1..59, volume 0..15) of sample 0, without them the song is silent; orders: the entries
// of the order list, each the one pattern.
export function makeSong({text = [], tempo = 4, rows = 64, notes = [], orders = 1}) {
  const bytes = new Uint8Array(kHeaderBytes + kSampleRecordBytes + kPatternBytes + kSampleBytes);
  const view = new DataView(bytes.buffer);
  bytes.set([0x69, 0x66], 0);  // "if"
  bytes.fill(0x20, 2, 2 + 108);
  text.forEach((line, i) => {
    for (let k = 0; k < Math.min(36, line.length); ++k) bytes[2 + i * 36 + k] = line.charCodeAt(k);
  });
  bytes[0x6E] = 1;  // samples
  bytes[0x6F] = 1;  // patterns
  bytes[0x70] = 0;  // loop order
  bytes.fill(0xFF, 0x71, 0x71 + 128);
  bytes.fill(0, 0x71, 0x71 + orders);
  bytes[0xF1] = tempo;
  bytes[0x171] = rows - 1;

  let at = kHeaderBytes;
  bytes.set(Array.from('square', (c) => c.charCodeAt(0)), at);
  view.setUint32(at + 13, kSampleBytes, true);
  view.setUint32(at + 17, 100, true);
  view.setUint32(at + 21, kSampleBytes - 100, true);
  at += kSampleRecordBytes;

  for (let slot = 0; slot < 64 * 8; ++slot) bytes.set([0xFF, 0x00, 0xFF], at + slot * 3);
  for (const {row, channel = 0, note = 24, volume = 15} of notes) {
    bytes.set([note << 2, volume, 0xFF], at + (row * 8 + channel) * 3);
  }
  at += kPatternBytes;

  for (let i = 0; i < kSampleBytes; ++i) bytes[at + i] = (i >> 4) % 2 ? 0xE0 : 0x20;
  return bytes;
}
