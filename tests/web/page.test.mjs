// The web page as a new user meets it, in headless Chromium: the intro, a real key press that
// starts the sound, files dropped on the page (each one named, and why it is refused), the play
// list (in order, the next song when one ends, click, buttons and keys), FILE, SCOPE and INFO,
// what a screen reader is told, help, volume, and EXIT with the page's restart.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {announced, dropFiles, newDesktopPage, openTestBench, press, screenText, until,
        waitForMessage, waitForScreen} from './harness.mjs';
import {makeSong} from './songs.mjs';

const lines = (text, first, last) => text.split('\n').slice(first, last + 1).join('\n');
const picture = (page) => page.evaluate(() => window.zundaPicture());
const playList = (page) => page.$$eval('#playlist li', (items) => items.map((item) => ({
  name: item.textContent, current: item.getAttribute('aria-current') === 'true'})));
const currentSong = async (page) => (await playList(page)).find((song) => song.current)?.name;
const waitForCurrent = (page, name) => until(async () => (await currentSong(page)) === name,
                                             `${name} is the song playing`);

// Half a second once through, then it loops: the list moves on.
const kShort = makeSong({text: ['Short and sweet'], tempo: 1, rows: 16,
                         notes: [{row: 0, note: 24}]});
// Seven seconds and more each.
const kFirst = makeSong({text: ['The first long one'], tempo: 4, notes: [{row: 0, note: 30}]});
const kSecond = makeSong({text: ['The second long one'], tempo: 4, notes: [{row: 0, note: 36}]});

describe('the web page', {timeout: 240000}, () => {
  let bench;
  let server;
  let page;
  let folder;
  const pageErrors = [];

  before(async () => {
    bench = await openTestBench();
    ({folder, server} = bench);
    page = await newDesktopPage(bench.chromium);
    page.on('pageerror', (error) => pageErrors.push(error.message));
  });

  after(() => bench?.close());

  it('loads and shows the intro in the canvas and the text mirror', async () => {
    await page.goto(server.url);
    await waitForScreen(page, 'Press any key to continue');
    assert.match(await screenText(page), /ZUNDA Norkel V1\.02/);
    await until(async () => (await picture(page)).colours > 2, 'the intro drawn in colour');
    const shown = await picture(page);
    assert.deepEqual([shown.width, shown.height], [720, 400]);
    const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, 'shown at 4:3');
    assert.equal(await page.evaluate(() => window.zundaAudioState()), 'suspended');
  });

  it('starts the sound with the first key and goes on to the main screen', async () => {
    await press(page, 'Enter');
    await waitForScreen(page, 'SINFO');
    await page.waitForFunction(() => window.zundaAudioState() === 'running', {timeout: 10000});
    assert.ok((await announced(page)).includes('Main screen: FILE'));
  });

  it('names each file of a mixed drop and why it is refused, and plays the song among them',
     async () => {
       const cut = kShort.slice(0, 600);
       const noise = Uint8Array.from({length: 3000}, (_, i) => (i * 7919) % 251);
       await dropFiles(page, [
         {name: 'short.669', bytes: kShort},
         {name: 'readme.669', bytes: Buffer.from('This is not music, only a text file.\n')},
         {name: 'empty.669', bytes: new Uint8Array(0)},
         {name: 'noise.669', bytes: noise},
         {name: 'cut.669', bytes: cut},
         {name: 'notes.txt', bytes: Buffer.from('notes')},
         {name: '\x1b]2;title\x07.txt', bytes: Buffer.from('x')},
         {name: '..', bytes: Buffer.from('x')},
         {name: '../../escape.669', bytes: Buffer.from('x')},
         {name: 'huge.669', size: 64 * 1024 * 1024 + 1},
       ]);
       await waitForMessage(page, /Added to the play list/);
       const message = await page.$eval('#message', (element) => element.textContent);
       assert.match(message, /^Added to the play list: short\.669;/);
       for (const name of ['readme', 'empty', 'noise', 'cut']) {
         assert.match(message, new RegExp(`${name}\\.669 is not a 669 module \\([^)]*\\): not added`));
       }
       assert.match(message, /notes\.txt is not a \.669 song or a \.bmp picture: not added/);
       assert.match(message, /\\x1b\]2;title\\x07\.txt is not a \.669 song/);
       assert.ok(!/[\x00-\x1f]/.test(message), 'no control character reaches the page');
       assert.match(message, /\.\. is not a \.669 song/);
       // A path names a file of drive C: by its last part only.
       assert.match(message, /; escape\.669 is not a 669 module/);
       assert.match(message, /huge\.669 is larger than 64 MiB: not added/);
       const drive = await page.evaluate(() => window.zundaDriveFiles());
       assert.deepEqual(drive.filter((name) => !name.startsWith('.')).sort(),
                        ['BACKDROP.BMP', 'DEMO.669', 'short.669']);
       // The song plays at once: the list loads it through FILE.
       await waitForScreen(page, 'Short and sweet');
       await waitForCurrent(page, 'short.669');
       assert.ok((await announced(page)).includes('Playing short.669'));
     });

  it('plays the added songs in order, the next when one ends, and any of them on request',
     async () => {
       writeFileSync(join(folder, 'first.669'), kFirst);
       writeFileSync(join(folder, 'second.669'), kSecond);
       // short.669 has ended and plays on: the first of the new songs starts at once.
       await (await page.$('#songs')).uploadFile(join(folder, 'first.669'), join(folder, 'second.669'));
       await waitForScreen(page, 'The first long one');
       assert.deepEqual((await playList(page)).map((song) => song.name),
                        ['short.669', 'first.669', 'second.669']);
       await waitForCurrent(page, 'first.669');
       await press(page, 'n');
       await waitForScreen(page, 'The second long one');
       await waitForCurrent(page, 'second.669');
       await press(page, 'p');
       await waitForCurrent(page, 'first.669');
       await page.click('#previous');
       await waitForCurrent(page, 'short.669');
       // Once through, short.669 gives way to the next song.
       await waitForCurrent(page, 'first.669');
       await page.click('#next');
       await waitForCurrent(page, 'second.669');
       await page.click('#playlist li:nth-child(2) button');
       await waitForCurrent(page, 'first.669');
       await waitForScreen(page, 'The first long one');
     });

  it('says nothing to a screen reader while a song plays, and keeps the whole screen as text',
     async () => {
       await page.focus('#screen');
       const count = await page.evaluate(() => new Promise((resolve) => {
         let additions = 0;
         const observer = new MutationObserver((changes) => {
           for (const change of changes) additions += change.addedNodes.length;
         });
         observer.observe(document.getElementById('announcements'), {childList: true});
         setTimeout(() => { observer.disconnect(); resolve(additions); }, 3000);
       }));
       assert.equal(count, 0);
       const text = await screenText(page);
       assert.equal(text.split('\n').filter((line) => line !== '').length, 25);
       // The pattern view moves in the mirror, too.
       const patternView = async () => lines(await screenText(page), 14, 23);
       const before = await patternView();
       await until(async () => (await patternView()) !== before, 'the pattern view moves');
       assert.equal(await page.$eval('#announcements', (element) => element.getAttribute('aria-live')),
                    'polite');
     });

  it('loads a song through FILE, which the page follows, and tells each entry', async () => {
    await press(page, 'Enter');
    await waitForScreen(page, 'DEMO.669');
    await until(async () => (await announced(page)).at(-1) === 'File selector: DEMO.669',
                'the selector told');
    await press(page, 'ArrowDown');
    await until(async () => (await announced(page)).at(-1) === 'FIRST.669', 'the entry told');
    await press(page, 'ArrowUp', 'Enter');
    await waitForScreen(page, 'Lantern Grid');
    await until(async () => (await announced(page)).includes('Playing DEMO.669'), 'the load told');
    assert.equal(await currentSong(page), undefined, 'the demo is no song of the list');
    assert.equal(await page.$eval('#download', (button) => button.disabled), false);
  });

  it('draws SCOPE in mode 13h on the canvas and leaves it with Esc', async () => {
    await press(page, 'ArrowRight', 'ArrowRight', 'Enter');
    await waitForScreen(page, 'mode 13h');
    const backdropShown = async () => {
      const shown = await picture(page);
      return shown.width === 320 && shown.colours > 16;
    };
    await until(backdropShown, 'the backdrop picture in mode 13h');
    const first = await picture(page);
    assert.deepEqual([first.width, first.height], [320, 200]);
    await until(async () => (await picture(page)).hash !== first.hash, 'the scope moves');
    await press(page, 'Escape');
    await waitForScreen(page, 'Lantern Grid');
    assert.equal((await picture(page)).width, 720);
  });

  it('pages through INFO and leaves it with Esc', async () => {
    await press(page, 'ArrowRight', 'ArrowRight', 'Enter');
    await page.waitForFunction(() => !document.getElementById('screen-text').textContent
                                          .includes('SINFO'));
    const first = await screenText(page);
    await press(page, 'ArrowDown');
    await page.waitForFunction((shown) =>
      document.getElementById('screen-text').textContent !== shown, {}, first);
    assert.match((await announced(page)).at(-1), /About the 669 Format/);
    await press(page, 'Escape');
    await waitForScreen(page, 'SINFO');
  });

  it('labels every control, and has help on the keys, 669 files and where songs come from',
     async () => {
       const unnamed = [];
       const walk = (node) => {
         const control = ['button', 'slider', 'link', 'textbox', 'combobox', 'checkbox'];
         if (control.includes(node.role) && !node.name?.trim()) unnamed.push(node.role);
         node.children?.forEach(walk);
       };
       walk(await page.accessibility.snapshot({interestingOnly: false}));
       assert.deepEqual(unnamed, []);
       await page.click('#help summary');
       const help = await page.$eval('#help', (element) => element.innerText);
       for (const wanted of [/PgUp, PgDn/, /Left, Right, Enter/, /n, p/, /A 669 file is/,
                             /module archives/, /\?song=/]) {
         assert.match(help, wanted);
       }
     });

  it('sets the volume with its slider', async () => {
    await page.$eval('#volume', (slider) => {
      slider.value = '50';
      slider.dispatchEvent(new Event('input'));
    });
    assert.equal(await page.evaluate(() => window.zundaVolume()), 0.25);
  });

  it('says the PC is off after EXIT and switches it on again with its button', async () => {
    await page.focus('#screen');
    await press(page, 'ArrowRight', 'Enter');  // from INFO to EXIT
    await page.waitForSelector('#power-off:not([hidden])');
    assert.match(await page.$eval('#power-off', (element) => element.textContent), /The PC is off/);
    assert.match(await page.$eval('#stdout', (element) => element.textContent), /See ya!/);
    assert.equal((await picture(page)).colours, 1, 'the screen is dark');
    await page.click('#restart');
    await waitForScreen(page, 'Press any key to continue');
    assert.equal(await page.$eval('#power-off', (element) => element.hidden), true);
    // The list lives on.
    assert.equal((await playList(page)).length, 3);
  });

  it('raised no error in the page', () => {
    assert.deepEqual(pageErrors, []);
  });
});
