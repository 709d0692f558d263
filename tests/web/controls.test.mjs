// The player's controls on the page, by its buttons and by the host's keys: pause and play on,
// the seek bar with the time the command line's player shows (its length as `zunda --info`
// measures it), and the channels' mutes.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {nativePlayer, newDesktopPage, openAtMainMenu, openTestBench, press, sleep, until,
        waitForScreen} from './harness.mjs';
import {makeSong} from './songs.mjs';

// Thirty seconds: four times the one pattern.
const kSong = makeSong({text: ['Thirty seconds of it'], tempo: 4, orders: 4,
                        notes: [{row: 0, note: 30}, {row: 0, channel: 2, note: 42}]});

describe('the player\'s controls on the page', {timeout: 180000}, () => {
  let bench;
  let page;
  let folder;
  let zunda;

  before(async () => {
    bench = await openTestBench();
    ({folder} = bench);
    zunda = nativePlayer();
    page = await newDesktopPage(bench.chromium);
    await openAtMainMenu(page, bench.server.url);
    writeFileSync(join(folder, 'thirty.669'), kSong);
    await (await page.$('#songs')).uploadFile(join(folder, 'thirty.669'));
    await waitForScreen(page, 'Thirty seconds of it');
  });

  after(() => bench?.close());

  const status = () => page.evaluate(() => window.zundaStatus());
  const statusLine = () => page.$eval('#status', (line) => line.textContent);
  const seconds = async () => (await status()).positionMs / 1000;
  // The status line follows the player's status at the next frame.
  const lineShows = (pattern) => until(async () => pattern.test(await statusLine()),
                                       `the status line shows ${pattern}`);

  it('shows the song\'s time and length as the command line measures it', async () => {
    const info = JSON.parse(execFileSync(zunda, ['--info', '--json', join(folder, 'thirty.669')]));
    await until(async () => (await status())?.lengthMs >= 0, 'the length known');
    assert.ok(Math.abs((await status()).lengthMs - info.seconds.anticlick_on * 1000) < 1);
    await lineShows(/^Playing 0:\d\d \/ 0:30 {2}1\/1 {2}Thirty seconds of it/);
    assert.match(await page.$eval('#time', (time) => time.textContent), /^0:\d\d \/ 0:30$/);
    assert.equal(await page.$eval('#seek', (seek) => seek.max), '30');
  });

  it('pauses with its button and with Space, and plays on from where it stopped', async () => {
    await page.click('#pause');
    await lineShows(/^Paused/);
    const at = await seconds();
    await sleep(1000);
    assert.equal(await seconds(), at, 'the machine stands while paused');
    assert.equal(await page.$eval('#pause', (button) => button.textContent), 'Play');
    await page.focus('#screen');
    await press(page, ' ');
    await lineShows(/^Playing/);
    await until(async () => (await seconds()) > at, 'the song moves on');
    assert.ok((await seconds()) < at + 1, 'from where it stopped');
  });

  it('seeks with the bar to where it is let go, and by ten seconds with . and ,', async () => {
    await page.$eval('#seek', (seek) => {
      seek.value = '20';
      seek.dispatchEvent(new Event('change'));
    });
    await until(async () => (await seconds()) >= 20 && (await seconds()) < 21, 'at 0:20');
    await lineShows(/^Playing 0:2\d \/ 0:30/);
    await press(page, ',');
    await until(async () => (await seconds()) >= 10 && (await seconds()) < 12, 'back to 0:10');
    await press(page, '.');
    await until(async () => (await seconds()) >= 20 && (await seconds()) < 22, 'on to 0:20');
  });

  it('mutes channels with their buttons and digits, and hears all again with 0', async () => {
    const pressed = () => page.$$eval('#mutes button',
                                      (buttons) => buttons.map((b) => b.getAttribute('aria-pressed')));
    await page.click('#mutes [data-channel="3"]');
    await until(async () => (await status()).muted === 0b100, 'channel 3 muted');
    await lineShows(/muted 3/);
    await page.focus('#screen');
    await press(page, '1');
    await until(async () => (await status()).muted === 0b101, 'channel 1 muted too');
    assert.deepEqual((await pressed()).slice(0, 3), ['true', 'false', 'true']);
    await press(page, '0');
    await until(async () => (await status()).muted === 0, 'every channel heard');
    await lineShows(/^Playing(?!.*muted)/);
  });
});
