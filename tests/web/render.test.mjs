// Render WAV on the page: the song the player has loaded, rendered in the page by the code of
// `zunda --render`, is offered as NAME.wav whose bytes are those the command line writes for
// the same song: the demo loaded through FILE, and a real song of the corpus from the play list.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {existsSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {announced, kPatience, nativePlayer, newDesktopPage, openAtMainMenu, openTestBench, press,
        repoRoot, until, waitForScreen} from './harness.mjs';

const kCorpus = process.env.ZUNDA_CORPUS_DIR ?? join(repoRoot, '..', 'shared', 'corpus', '669');
const kCorpusSong = join(kCorpus, 'crystals.669');

describe('Render WAV', {timeout: 240000}, () => {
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
  });

  after(() => bench?.close());

  // `zunda --render SONG -o NAME.wav`, as a user with no ULTRASND set runs it: its SHA-256.
  const nativeRender = (song, name) => {
    const output = join(folder, name);
    const env = {...process.env};
    delete env.ULTRASND;
    execFileSync(zunda, ['--render', song, '-o', output], {env, stdio: 'ignore'});
    return createHash('sha256').update(readFileSync(output)).digest('hex');
  };

  // Renders the loaded song on the page: the offered file's name and SHA-256.
  const pageRender = async () => {
    await page.click('#download');
    await page.waitForSelector('#download-link:not([hidden])', {timeout: kPatience});
    return page.$eval('#download-link', async (link) => {
      const bytes = await (await fetch(link.href)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      return {name: link.download,
              sha256: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')};
    });
  };

  it('renders the demo, loaded through FILE, to the command line\'s bytes', async () => {
    await press(page, 'Enter');
    await waitForScreen(page, 'DEMO.669');
    await press(page, 'Enter');
    await until(async () => (await announced(page)).includes('Playing DEMO.669'), 'the load');
    const rendered = await pageRender();
    assert.equal(rendered.name, 'DEMO.wav');
    const demo = join(repoRoot, 'build', 'web-wasm', 'demo', 'DEMO.669');
    assert.equal(rendered.sha256, nativeRender(demo, 'DEMO.wav'));
  });

  it('renders a real song of the play list to the command line\'s bytes',
     {skip: !existsSync(kCorpusSong) && `no corpus at ${kCorpus} (set ZUNDA_CORPUS_DIR)`},
     async () => {
       await (await page.$('#songs')).uploadFile(kCorpusSong);
       await until(async () => (await announced(page)).includes('Playing crystals.669'),
                   'the song from the list');
       const rendered = await pageRender();
       assert.equal(rendered.name, 'crystals.wav');
       assert.equal(rendered.sha256, nativeRender(kCorpusSong, 'crystals.wav'));
     });
});
