// The page on a phone (390x844, touch, no keyboard): the screen fills the width, and the
// on-screen keys, tapped, do all that the player's keys do: the intro, the menu bar, FILE, the
// order list's paging, and the host's keys: the play list's next and previous songs, pause,
// mute.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {KnownDevices} from 'puppeteer-core';
import {announced, openTestBench, screenText, sleep, until, waitForScreen} from './harness.mjs';
import {makeSong} from './songs.mjs';

// Every key the player takes, and the host's own.
const kPlayerKeys = ['Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter',
                     'PageUp', 'PageDown', ' ', ',', '.', '<', '>', '1', '2', '3', '4', '5', '6',
                     '7', '8', '0', 's', 'n', 'p', 'q'];

describe('the page on a phone', {timeout: 180000}, () => {
  let bench;
  let server;
  let page;
  let folder;

  before(async () => {
    bench = await openTestBench();
    ({folder, server} = bench);
    page = await bench.chromium.browser.newPage();
    await page.emulate(KnownDevices['iPhone 12']);
  });

  after(() => bench?.close());

  // A tap, and what the screen reader is told after it.
  const tap = async (key) => {
    await page.$eval('#announcements', (region) => region.replaceChildren());
    await page.tap(`#keys [data-key="${key}"]`);
    await sleep(150);
  };
  const told = (line) => until(async () => (await announced(page)).includes(line), line);

  it('shows the screen across the width, and a key for each of the player\'s', async () => {
    await page.goto(server.url);
    await waitForScreen(page, 'Press any key to continue');
    assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [390, 844]);
    const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
    assert.equal(Math.round(box.width), 390);
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, 'shown at 4:3');
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth),
              'nothing wider than the screen');
    assert.equal(await page.$eval('#keys', (keys) => keys.hidden), false);
    const keys = await page.$$eval('#keys button', (buttons) => buttons.map((b) => b.dataset.key));
    assert.deepEqual([...keys].sort(), [...kPlayerKeys].sort());
    for (const key of kPlayerKeys) {
      const size = await page.$eval(`#keys [data-key="${key}"]`,
                                    (button) => button.getBoundingClientRect().toJSON());
      assert.ok(size.width >= 40 && size.height >= 40, `${key} is large enough to tap`);
    }
  });

  it('leaves the intro, moves the menu bar and opens FILE by taps', async () => {
    await tap('Enter');
    await waitForScreen(page, 'SINFO');
    await page.waitForFunction(() => window.zundaAudioState() === 'running', {timeout: 10000});
    await tap('ArrowRight');
    await told('SINFO');
    await tap('ArrowLeft');
    await told('FILE');
    for (const [name, tempo] of [['one.669', 3], ['two.669', 5]]) {
      writeFileSync(join(folder, name), makeSong({text: [`Song ${name}`], tempo, orders: 4,
                                                  notes: [{row: 0, note: 30}]}));
    }
    // Both songs join the list, and the first plays.
    await (await page.$('#songs')).uploadFile(join(folder, 'one.669'), join(folder, 'two.669'));
    await waitForScreen(page, 'Song one.669');
    await tap('Enter');
    await told('File selector: DEMO.669');
    await tap('ArrowDown');
    await told('ONE.669');
    await tap('ArrowUp');
    await told('DEMO.669');
    await tap('Escape');
    await told('Main screen: FILE');
  });

  it('pages through the order list, skips along the play list, pauses and mutes', async () => {
    const orderShown = async () => /Sptr: (\w\w)/.exec(await screenText(page))?.[1];
    await until(async () => (await orderShown()) === '00', 'the first order entry');
    await tap('PageDown');
    await until(async () => (await orderShown()) !== '00', 'PgDn moves the order on');
    await tap('PageUp');
    await until(async () => (await orderShown()) === '00', 'PgUp moves it back');
    await tap('n');
    await waitForScreen(page, 'Song two.669');
    await tap('p');
    await waitForScreen(page, 'Song one.669');
    const pressed = (selector) => page.$eval(selector, (b) => b.getAttribute('aria-pressed'));
    await tap(' ');
    await until(async () => (await pressed('#pause')) === 'true', 'Space pauses');
    await tap(' ');
    await until(async () => (await pressed('#pause')) === 'false', 'Space plays on');
    await tap('1');
    await until(async () => (await pressed('#mutes [data-channel="1"]')) === 'true',
                'channel 1 muted');
    await tap('0');
    await until(async () => (await pressed('#mutes [data-channel="1"]')) === 'false',
                'every channel heard');
  });
});
