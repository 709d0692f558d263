// The page in a background tab, with the browser's normal policy for hidden pages (their timers
// slowed to one wake a second): the player keeps real time, and a song that opens with three
// seconds of silence sounds its first note on time while the tab is hidden.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {announced, newDesktopPage, openAtMainMenu, openTestBench, sleep, until} from './harness.mjs';
import {makeSong} from './songs.mjs';

const kRateHz = 44100;
const kHiddenSeconds = 8;
// Rows of 12 ticks of 9.92 ms: the first note at row 25 comes 2.976 s into the song.
const kQuietOpening = makeSong({text: ['It starts quietly'], tempo: 4,
                                notes: [{row: 25, note: 30}]});
const kFirstNoteSeconds = 25 * 12 * 0.00992;

describe('the page in a background tab', {timeout: 120000}, () => {
  let bench;

  before(async () => {
    bench = await openTestBench({backgroundPolicy: true});
  });

  after(() => bench?.close());

  it('plays in real time, and a quiet opening\'s first note comes on time', async () => {
    const page = await newDesktopPage(bench.chromium);
    await openAtMainMenu(page, bench.server.url);
    const song = join(bench.folder, 'quiet.669');
    writeFileSync(song, kQuietOpening);
    await (await page.$('#songs')).uploadFile(song);
    const stats = () => page.evaluate(() => window.zundaAudioStats());
    let loaded;
    await until(async () => {
      loaded = await stats();
      return (await announced(page)).includes('Playing quiet.669');
    }, 'the song loaded');

    const other = await bench.chromium.browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    const wall0 = Date.now();
    await sleep(kHiddenSeconds * 1000);
    const hidden = await stats();
    const wall = (Date.now() - wall0) / 1000;
    await page.bringToFront();

    const played = (hidden.playedFrames - loaded.playedFrames) / kRateHz;
    assert.ok(Math.abs(played - wall) < 0.1 * wall, `${played} s played in ${wall} s`);
    const missing = (hidden.missingFrames - loaded.missingFrames) / kRateHz;
    assert.ok(missing < 0.05, `${missing} s of the output missing`);
    assert.ok(hidden.firstSoundFrame >= 0, 'the first note sounded while the tab was hidden');
    // The load is told when the machine makes it, which runs ahead of the output by what is
    // queued for it (a quarter of a second at most), and seen within a look of the test's.
    const firstNote = (hidden.firstSoundFrame - loaded.playedFrames) / kRateHz;
    assert.ok(firstNote > kFirstNoteSeconds - 0.1 && firstNote < kFirstNoteSeconds + 0.5,
              `the first note after ${firstNote} s, not ${kFirstNoteSeconds} s`);
    await other.close();
  });
});
