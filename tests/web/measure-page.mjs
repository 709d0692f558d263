// Figures of the web page in headless Chromium, for the notes (not a test): the time from
// navigation to the intro, then, with the demo song playing for SECONDS (default 60) on the
// main screen, in SCOPE or in a background tab (or with no song on the main screen: idle), the
// CPU time of Chromium's processes and threads per second of wall time, the frames drawn and the
// underruns that the audio output counted; or (keys) the time from a key to the screen's answer,
// for Left and Right on the main menu. FOLDER measures a page built there (an earlier build, for
// a side-by-side figure) instead of the one scripts/web builds. `floor` measures a page that does
// nothing but play silence through an AudioWorklet as the player's page opens it: what any page
// that plays costs in this browser.
//   node tests/web/measure-page.mjs [SECONDS] [main|scope|hidden|idle|keys|floor] [FOLDER]
import {spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {launchChromium, press, servePage, sleep, waitForScreen} from './harness.mjs';

const seconds = Number(process.argv[2] ?? 60);
const screen = process.argv[3] ?? 'main';
const folder = process.argv[4];
const kTicksPerSecond = 100;  // USER_HZ

function readStat(path) {
  const stat = readFileSync(path, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return {name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
          ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12])};
}

// CPU ticks of the threads of every process under root, keyed "process kind/thread name".
function threadTicks(root) {
  const processes = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      processes.set(Number(pid), readStat(`/proc/${pid}/stat`).ppid);
    } catch {
      // gone
    }
  }
  const under = (pid) => pid === root || (pid > 1 && processes.has(pid) && under(processes.get(pid)));
  const ticks = {};
  for (const pid of processes.keys()) {
    if (!under(pid)) continue;
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ');
      const kind = /--type=(\S+)/.exec(command)?.[1] ?? 'browser';
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const thread = readStat(`/proc/${pid}/task/${tid}/stat`);
        const key = `${kind}/${thread.name}`;
        ticks[key] = (ticks[key] ?? 0) + thread.ticks;
      }
    } catch {
      // gone
    }
  }
  return ticks;
}

async function measureCpu(chromium, page) {
  const root = chromium.browser.process().pid;
  const ticks0 = threadTicks(root);
  const metrics0 = await page.metrics();
  const audio0 = await page.evaluate(() => window.zundaAudioStats());
  const wall0 = Date.now();
  await sleep(seconds * 1000);
  const wall = (Date.now() - wall0) / 1000;
  const ticks1 = threadTicks(root);
  const metrics1 = await page.metrics();
  const audio1 = await page.evaluate(() => window.zundaAudioStats());

  const percent = (ticks) => (100 * ticks / kTicksPerSecond / wall).toFixed(1);
  const byProcess = {};
  let total = 0;
  for (const [key, ticks] of Object.entries(ticks1)) {
    const used = ticks - (ticks0[key] ?? 0);
    if (used <= 0) continue;
    console.log(`  thread ${key}: ${percent(used)} %`);
    const kind = key.split('/')[0];
    byProcess[kind] = (byProcess[kind] ?? 0) + used;
    total += used;
  }
  for (const [kind, used] of Object.entries(byProcess)) console.log(`process ${kind}: ${percent(used)} %`);
  console.log(`all of chromium: ${percent(total)} % of a core over ${wall.toFixed(0)} s (${screen})`);
  const busy = metrics1.TaskDuration - metrics0.TaskDuration;
  console.log(`renderer main thread busy: ${(100 * busy / wall).toFixed(1)} %`);
  console.log(`audio: ${audio1.underruns - audio0.underruns} underruns, ` +
              `${audio1.missingFrames - audio0.missingFrames} frames missing, ` +
              `${audio1.playedFrames - audio0.playedFrames} played at ${audio1.rateHz} Hz, ` +
              `${audio1.queuedMs.toFixed(1)} ms queued`);
  if (audio1.frames !== undefined) {
    console.log(`frames drawn: ${((audio1.frames - audio0.frames) / wall).toFixed(1)} a second`);
  }
  if (audio1.timely !== undefined) {
    const shown = audio1.timely.frames - audio0.timely.frames;
    const late = (audio1.timely.lateMs - audio0.timely.lateMs) / shown;
    console.log(`frames shown at their moment: ${shown}, late by ${late.toFixed(1)} ms on ` +
                `average, ${audio1.timely.mostLateMs.toFixed(1)} ms at most`);
  }
}

// Left and Right on the main menu, one every 200 to 300 ms, each timed from its keydown to the
// first frame the player's worker drew after it.
async function measureKeys(page) {
  const latencies = [];
  const giveUp = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < giveUp; ++i) {
    const before = await page.evaluate(() => window.zundaTiming.drawnAt);
    await page.keyboard.press(i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft');
    await page.waitForFunction((drawn) => window.zundaTiming.drawnAt > drawn, {}, before);
    latencies.push(await page.evaluate(() => window.zundaTiming.drawnAt - window.zundaTiming.keyAt));
    await sleep(200 + Math.random() * 100);
  }
  latencies.sort((a, b) => a - b);
  const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
  console.log(`key to screen over ${latencies.length} keys: median ${at(0.5).toFixed(1)} ms, ` +
              `p90 ${at(0.9).toFixed(1)} ms, most ${at(1).toFixed(1)} ms`);
}

// A folder served as scripts/web serves the page.
async function serveFolder(root) {
  const port = 8000 + Math.floor(Math.random() * 1000);
  const child = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port),
                                  '--directory', root], {stdio: 'ignore'});
  await sleep(1000);
  return {url: `http://127.0.0.1:${port}/`, stop: async () => child.kill()};
}

// The floor: an output of silence, opened as page-audio.js opens the player's.
const kFloorPage = `<!DOCTYPE html><title>floor</title><script>
window.zundaAudioStats = () => ({underruns: 0, missingFrames: 0, playedFrames: 0, queuedMs: 0,
                                 rateHz: 44100});
window.start = async () => {
  const context = new AudioContext({sampleRate: 44100, latencyHint: 'playback'});
  await context.audioWorklet.addModule('silence.js');
  new AudioWorkletNode(context, 'silence', {numberOfInputs: 0, outputChannelCount: [2]})
      .connect(context.destination);
  await context.resume();
  return context.state;
};
</script>`;
const kSilence = `registerProcessor('silence', class extends AudioWorkletProcessor {
  process() { return true; }
});`;

async function serveFloor() {
  const root = mkdtempSync(join(tmpdir(), 'zunda-floor-'));
  writeFileSync(join(root, 'index.html'), kFloorPage);
  writeFileSync(join(root, 'silence.js'), kSilence);
  const served = await serveFolder(root);
  return {url: served.url, stop: async () => {
    await served.stop();
    rmSync(root, {recursive: true, force: true});
  }};
}

const server = screen === 'floor' ? await serveFloor()
                                  : folder ? await serveFolder(folder) : await servePage();
// Up to the moment of measuring: the demo song on the screen asked for, or the floor's silence.
async function open(page) {
  await page.goto(server.url);
  if (screen === 'floor') {
    await page.mouse.click(10, 10);
    console.log(`floor output: ${await page.evaluate(() => window.start())}`);
    return;
  }
  const start = Date.now();
  await waitForScreen(page, 'Press any key to continue');
  console.log(`page load to intro: ${Date.now() - start} ms`);
  await press(page, 'Enter');
  await waitForScreen(page, 'SINFO');
  if (screen !== 'idle') {
    await press(page, 'Enter');
    await waitForScreen(page, 'DEMO.669');
    await press(page, 'Enter');
    await waitForScreen(page, 'Lantern Grid');
  }
  if (screen === 'scope') await press(page, 'ArrowRight', 'ArrowRight', 'Enter');
  if (screen === 'hidden') await (await chromium.browser.newPage()).bringToFront();
}

const chromium = await launchChromium();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 1024, height: 800});
  await open(page);
  await sleep(2000);
  if (screen === 'keys') {
    await measureKeys(page);
  } else {
    await measureCpu(chromium, page);
  }
} finally {
  await chromium.close();
  await server.stop();
}
