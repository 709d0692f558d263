// Songs that come to the page other than from the user's files: a link's ?song= address (from
// the page's own server, or another that lets other pages read it; a refused address said in
// words), and the songs added on an earlier visit, kept until the user forgets them.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {createServer} from 'node:http';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {announced, newDesktopPage, openTestBench, press, screenText, until, waitForMessage,
        waitForScreen} from './harness.mjs';
import {makeSong} from './songs.mjs';

const kLinked = makeSong({text: ['Came by a link'], notes: [{row: 0, note: 30}]});
const kKept = makeSong({text: ['Kept for the next visit'], notes: [{row: 0, note: 30}]});

// Another site's server: /open/ lets other pages read what it serves, /closed/ does not.
function songServer() {
  const server = createServer((request, response) => {
    const open = request.url.startsWith('/open/');
    const headers = open ? {'Access-Control-Allow-Origin': '*'} : {};
    if (request.url.endsWith('/missing.669')) {
      response.writeHead(404, 'Not Found', headers).end();
      return;
    }
    response.writeHead(200, {...headers, 'Content-Type': 'application/octet-stream'}).end(kLinked);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

describe('songs from links and from the last visit', {timeout: 180000}, () => {
  let bench;
  let server;
  let other;
  let otherUrl;
  let page;
  let folder;

  before(async () => {
    bench = await openTestBench();
    ({folder, server} = bench);
    other = await songServer();
    otherUrl = `http://127.0.0.1:${other.address().port}`;
    page = await newDesktopPage(bench.chromium);
  });

  after(async () => {
    await bench?.close();
    other?.close();
  });

  const open = (query) => page.goto(`${server.url}?${new URLSearchParams(query)}`);

  it('plays a linked song from a server that lets the page read it, on the first key',
     async () => {
       await open({song: `${otherUrl}/open/linked%20tune.669`});
       await waitForMessage(page, /Added to the play list: linked tune\.669; press a key/);
       await waitForScreen(page, 'Press any key to continue');
       await press(page, 'Enter');
       await waitForScreen(page, 'Came by a link');
       assert.ok((await announced(page)).includes('Playing linked tune.669'));
       // The key started the song: it did not also reach the player.
       assert.ok(!(await screenText(page)).includes('DEMO.669'), 'no file selector left open');
     });

  it('says in words why a linked song is refused', async () => {
    const cases = [
      {song: `${otherUrl}/closed/tune.669`,
       message: /closed\/tune\.669 could not be fetched: .*\(CORS\)/},
      {song: `${otherUrl}/open/missing.669`,
       message: /missing\.669 was refused: the server answered 404 Not Found/},
      {song: 'index.html', message: /index\.html\.669 is not a 669 module .*: not added/},
      {song: 'javascript:alert(1)', message: /\?song= takes an http or https address/},
    ];
    for (const {song, message} of cases) {
      await open({song});
      await waitForMessage(page, message);
      assert.deepEqual(await page.$$eval('#playlist li', (items) => items.length), 0, song);
    }
  });

  it('keeps the songs added until they are forgotten', async () => {
    await open({});
    await waitForScreen(page, 'Press any key to continue');
    const song = join(folder, 'kept.669');
    writeFileSync(song, kKept);
    await (await page.$('#songs')).uploadFile(song);
    await waitForMessage(page, /Added to the play list: kept\.669/);

    await page.reload();
    await waitForMessage(page, /Kept from your last visit: kept\.669/);
    assert.deepEqual(await page.$$eval('#playlist li', (items) => items.map((i) => i.textContent)),
                     ['kept.669']);
    await until(async () => (await page.evaluate(() => window.zundaDriveFiles()))
                                .includes('kept.669'), 'kept.669 on drive C:');
    await press(page, 'Enter');
    await waitForScreen(page, 'SINFO');
    await page.click('#playlist li button');
    await waitForScreen(page, 'Kept for the next visit');

    await page.click('#forget');
    await waitForMessage(page, /forgotten/);
    await until(async () => (await page.$$eval('#playlist li', (items) => items.length)) === 0,
                'the list emptied');
    assert.ok(!(await page.evaluate(() => window.zundaDriveFiles())).includes('kept.669'));
    await page.reload();
    await waitForScreen(page, 'Press any key to continue');
    assert.deepEqual(await page.$$eval('#playlist li', (items) => items.length), 0);
    assert.ok(!(await page.evaluate(() => window.zundaDriveFiles())).includes('kept.669'));
  });
});
