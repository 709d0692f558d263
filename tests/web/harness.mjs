// What the web page's browser tests share: the page served by scripts/web on a free loopback
// port, and headless Chromium (Debian's, or ZUNDA_CHROMIUM) driven by puppeteer-core.
import {spawn, execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Builds and serves the page as a user does (scripts/web), in a process group of its own that
// stop() ends whatever state it is in.
export async function servePage() {
  const port = await freePort();
  const child = spawn(join(repoRoot, 'scripts', 'web'), [], {
    env: {...process.env, PORT: String(port)},
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const ended = new Promise((resolve) => child.on('exit', resolve));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {
        // already gone
      }
      await ended;
    }
  };
  process.on('exit', () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // already gone
    }
  });
  let output = '';
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (data) => {
      output += data;
      const served = /Serving the player at (\S+)/.exec(output);
      if (served) resolve(served[1]);
    });
    child.stderr.on('data', (data) => { output += data; });
    ended.then((code) => reject(new Error(`scripts/web ended (${code}):\n${output}`)));
  });
  return {url, stop};
}

function chromiumPath() {
  if (process.env.ZUNDA_CHROMIUM) return process.env.ZUNDA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set ZUNDA_CHROMIUM');
}

// Puppeteer keeps a hidden page's timers at full speed; a user's browser does not.
const kBackgroundPolicyOff = [
  '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
  '--disable-renderer-backgrounding',
];

// backgroundPolicy: a hidden page is treated as a user's browser treats it (its timers slowed).
export async function launchChromium({backgroundPolicy = false} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'zunda-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox does not start as root; users are not root, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args,
    ignoreDefaultArgs: backgroundPolicy ? kBackgroundPolicyOff : [],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

export const screenText = (page) => page.$eval('#screen-text', (element) => element.textContent);

// Every wait is for what the page shows, up to kPatience ms: on a loaded machine (two cores,
// other tests at once) the page may take seconds for what takes it milliseconds alone.
export const kPatience = 30000;

export function waitForScreen(page, fragment, timeout = kPatience) {
  return page.waitForFunction(
      (wanted) => document.getElementById('screen-text').textContent.includes(wanted),
      {timeout}, fragment);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls check() (async) until it is true; fails with `what` after kPatience ms.
export async function until(check, what) {
  const giveUp = Date.now() + kPatience;
  while (!(await check())) {
    if (Date.now() > giveUp) throw new Error(`not seen within ${kPatience / 1000} s: ${what}`);
    await sleep(100);
  }
}

export const waitForMessage = (page, pattern, timeout = kPatience) => page.waitForFunction(
    (source, flags) => new RegExp(source, flags).test(document.getElementById('message').textContent),
    {timeout}, pattern.source, pattern.flags);

export const announced = (page) => page.$eval('#announcements', (element) =>
  Array.from(element.children, (line) => line.textContent));

// Drops files on the page as a user drags them from a folder: [{name, bytes}], or [{name, size}]
// for a file of that many zero bytes.
export async function dropFiles(page, files) {
  await page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const {name, bytes, size} of files) {
      transfer.items.add(new File([bytes ? new Uint8Array(bytes) : new Uint8Array(size)], name));
    }
    window.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, cancelable: true}));
  }, files.map(({name, bytes, size}) => ({name, size, bytes: bytes && Array.from(bytes)})));
}

// Presses keys one after the other, with time for the program to take each.
export async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await sleep(150);
  }
}

// What a test file opens before its tests: a scratch folder, the page served and a browser.
// close() ends whatever of them was opened.
export async function openTestBench({backgroundPolicy = false} = {}) {
  const bench = {folder: mkdtempSync(join(tmpdir(), 'zunda-web-test-'))};
  bench.close = async () => {
    await bench.chromium?.close();
    await bench.server?.stop();
    rmSync(bench.folder, {recursive: true, force: true});
  };
  try {
    bench.server = await servePage();
    bench.chromium = await launchChromium({backgroundPolicy});
  } catch (error) {
    await bench.close();
    throw error;
  }
  return bench;
}

// A new page in a desktop-sized viewport.
export async function newDesktopPage(chromium) {
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 1024, height: 800});
  return page;
}

// Opens the player at `url` and takes it past its intro to the main menu.
export async function openAtMainMenu(page, url) {
  await page.goto(url);
  await waitForScreen(page, 'Press any key to continue');
  await press(page, 'Enter');
  await waitForScreen(page, 'SINFO');
}

// The command line's player, built as the page's comparisons with it need: its path.
export function nativePlayer() {
  execFileSync('cmake', ['--build', '--preset', 'release', '--target', 'zunda'],
               {cwd: repoRoot, stdio: 'ignore'});
  return join(repoRoot, 'build', 'release', 'src', 'host', 'zunda');
}
