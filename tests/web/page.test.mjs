// The web page as a new user meets it, in headless Chromium: the intro, a real key press that
// starts the sound, a song added with the file input and played, SCOPE on the canvas, INFO and
// Esc, files that the page refuses, and EXIT with a key that starts the player again.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {kPatience, launchChromium, press, repoRoot, screenText, servePage, until, waitForScreen}
  from './harness.mjs';

const kSongText = ['Dropped into the page', 'through its file input', 'by the browser test'];

// The demo song with its three lines of song text replaced (36 characters each, after the
// two-byte marker), so that the screen tells it from the demo.
function songWithText(lines) {
  const song = readFileSync(join(repoRoot, 'build', 'web-wasm', 'demo', 'DEMO.669'));
  lines.forEach((line, i) => song.write(line.padEnd(36), 2 + i * 36, 'latin1'));
  return song;
}

const lines = (text, first, last) => text.split('\n').slice(first, last + 1).join('\n');

// A fingerprint of the canvas's pixels and the number of colours in it.
const canvasPicture = (page) => page.$eval('#screen', (canvas) => {
  const {data} = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  const colours = new Set();
  let hash = 0;
  for (let i = 0; i < data.length; i += 4) {
    const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    colours.add(rgb);
    hash = (Math.imul(hash, 31) + rgb) | 0;
  }
  return {width: canvas.width, height: canvas.height, hash, colours: colours.size};
});

describe('the web page', {timeout: 180000}, () => {
  let server;
  let chromium;
  let page;
  let folder;
  const pageErrors = [];

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'zunda-web-test-'));
    server = await servePage();
    chromium = await launchChromium();
    page = await chromium.browser.newPage();
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await page.setViewport({width: 1024, height: 800});
  });

  after(async () => {
    await chromium?.close();
    await server?.stop();
    if (folder) rmSync(folder, {recursive: true, force: true});
  });

  it('loads and shows the intro in the canvas and the text mirror', async () => {
    await page.goto(server.url);
    await waitForScreen(page, 'Press any key to continue');
    assert.match(await screenText(page), /ZUNDA Norkel V1\.02/);
    const picture = await canvasPicture(page);
    assert.deepEqual([picture.width, picture.height], [720, 400]);
    assert.ok(picture.colours > 2, 'the intro is drawn in colour');
    const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, 'shown at 4:3');
    assert.equal(await page.evaluate(() => window.zundaAudioState()), 'suspended');
  });

  it('starts the sound with the first key and goes on to the main screen', async () => {
    await press(page, 'Enter');
    await waitForScreen(page, 'SINFO');
    await page.waitForFunction(() => window.zundaAudioState() === 'running', {timeout: 10000});
  });

  it('plays a song added with the file input, listed by FILE', async () => {
    const song = join(folder, 'dropped tune.669');
    writeFileSync(song, songWithText(kSongText));
    await (await page.$('#songs')).uploadFile(song);
    await page.waitForFunction(
        () => document.getElementById('message').textContent.startsWith('Added'));
    // FILE lists the demo, then the new song under its DOS alias.
    await press(page, 'Enter');
    await waitForScreen(page, 'DROPPE~1.669');
    await press(page, 'ArrowDown', 'Enter');
    await waitForScreen(page, kSongText[0]);
    const text = await screenText(page);
    for (const line of kSongText) assert.ok(text.includes(line), line);

    const patternView = async () => lines(await screenText(page), 14, 23);
    const before = await patternView();
    await until(async () => (await patternView()) !== before, 'the pattern view moves');
    const audioStats = () => page.evaluate(() => window.zundaAudioStats());
    const stats = await audioStats();
    await until(async () => (await audioStats()).playedFrames > stats.playedFrames,
                'the audio output plays the card');
    assert.equal(await page.evaluate(() => window.zundaAudioState()), 'running');
  });

  it('leaves FILE with Esc', async () => {
    await press(page, 'Enter');
    await waitForScreen(page, 'DEMO.669');
    await press(page, 'Escape');
    await page.waitForFunction(() => !document.getElementById('screen-text').textContent
                                          .includes('DROPPE~1.669'));
    assert.ok((await screenText(page)).includes(kSongText[0]), 'the song panel is back');
  });

  it('draws SCOPE in mode 13h on the canvas and leaves it with Esc', async () => {
    await press(page, 'ArrowRight', 'ArrowRight', 'Enter');
    await waitForScreen(page, 'mode 13h');
    // The backdrop may take a few frames to be drawn after the mode is set.
    const backdropShown = async () => {
      const picture = await canvasPicture(page);
      return picture.width === 320 && picture.colours > 16;
    };
    await until(backdropShown, 'the backdrop picture in mode 13h');
    const first = await canvasPicture(page);
    assert.deepEqual([first.width, first.height], [320, 200]);
    await until(async () => (await canvasPicture(page)).hash !== first.hash, 'the scope moves');
    await press(page, 'Escape');
    await waitForScreen(page, kSongText[0]);
    assert.equal((await canvasPicture(page)).width, 720);
  });

  it('pages through INFO and leaves it with Esc', async () => {
    await press(page, 'ArrowRight', 'ArrowRight', 'Enter');
    await page.waitForFunction(() => !document.getElementById('screen-text').textContent
                                          .includes('SINFO'));
    const first = await screenText(page);
    await press(page, 'ArrowDown');
    await page.waitForFunction((shown) =>
      document.getElementById('screen-text').textContent !== shown, {}, first);
    await press(page, 'Escape');
    await waitForScreen(page, 'SINFO');
  });

  it('refuses files that are no song or picture, or too large, and keeps them off drive C:',
     async () => {
       const cases = [
         {name: 'notes.txt', bytes: 10, message: /notes\.txt is not a \.669 song/},
         {name: '..', bytes: 10, message: /is not a \.669 song/},
         {name: 'huge.669', bytes: 64 * 1024 * 1024 + 1, message: /huge\.669 is larger than 64 MiB/},
         {name: '../../escape.669', bytes: 10, message: /^Added to drive C: escape\.669/},
         // A name that would retitle a terminal is shown with its control characters escaped.
         {name: 'x\x1b]2;t\x07.txt', bytes: 10,
          message: /^x\\x1b\]2;t\\x07\.txt is not a \.669 song/},
       ];
       for (const {name, bytes, message} of cases) {
         const result = await page.evaluate(async (name, bytes, patience) => {
           const transfer = new DataTransfer();
           transfer.items.add(new File([new Uint8Array(bytes)], name));
           window.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, cancelable: true}));
           const shown = document.getElementById('message');
           const before = shown.textContent;
           const giveUp = Date.now() + patience;
           while (shown.textContent === before && Date.now() < giveUp) {
             await new Promise((resolve) => setTimeout(resolve, 20));
           }
           return {message: shown.textContent, root: Module.FS.readdir('/'),
                   drive: Module.FS.readdir('/c')};
         }, name, bytes, kPatience);
         assert.match(result.message, message, name);
         assert.ok(!result.root.includes('escape.669'), 'nothing lands outside drive C:');
         assert.ok(!result.drive.includes('huge.669') && !result.drive.includes('notes.txt'));
       }
     });

  it('starts the player again with a key after EXIT', async () => {
    await press(page, 'ArrowRight', 'Enter');  // from INFO to EXIT
    await page.waitForFunction(
        () => document.getElementById('message').textContent.includes('Press a key'));
    assert.match(await page.$eval('#stdout', (element) => element.textContent), /See ya!/);
    await press(page, 'Space');
    await waitForScreen(page, 'Press any key to continue');
  });

  it('raised no error in the page', () => {
    assert.deepEqual(pageErrors, []);
  });
});
