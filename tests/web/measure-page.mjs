// Figures of the web page in headless Chromium, for the notes (not a test): the time from
// navigation to the intro, then, with the demo song playing for SECONDS (default 60) on the
// main screen, in SCOPE or in a background tab, the CPU time of Chromium's processes and threads per second of wall
// time, the underruns that the audio output counted, and how late a 20 ms timer of the page
// fires (how long the program keeps the event loop).
//   node tests/web/measure-page.mjs [SECONDS] [main|scope|hidden]
import {readFileSync, readdirSync} from 'node:fs';
import {launchChromium, press, servePage, sleep, waitForScreen} from './harness.mjs';

const seconds = Number(process.argv[2] ?? 60);
const screen = process.argv[3] ?? 'main';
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

const server = await servePage();
const chromium = await launchChromium();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 1024, height: 800});
  const start = Date.now();
  await page.goto(server.url);
  await waitForScreen(page, 'Press any key to continue');
  console.log(`page load to intro: ${Date.now() - start} ms`);
  await press(page, 'Enter');
  await waitForScreen(page, 'SINFO');
  await press(page, 'Enter');
  await waitForScreen(page, 'DEMO.669');
  await press(page, 'Enter');
  await waitForScreen(page, 'Lantern Grid');
  if (screen === 'scope') await press(page, 'ArrowRight', 'ArrowRight', 'Enter');
  if (screen === 'hidden') await (await chromium.browser.newPage()).bringToFront();
  await sleep(2000);

  const root = chromium.browser.process().pid;
  const ticks0 = threadTicks(root);
  const metrics0 = await page.metrics();
  const audio0 = await page.evaluate(() => window.zundaAudioStats());
  await page.evaluate(() => {
    window.timerLateness = {max: 0, sum: 0, count: 0};
    const tick = () => {
      const start = performance.now();
      setTimeout(() => {
        const late = performance.now() - start - 20;
        timerLateness.max = Math.max(timerLateness.max, late);
        timerLateness.sum += late;
        timerLateness.count += 1;
        tick();
      }, 20);
    };
    tick();
  });
  const wall0 = Date.now();
  await sleep(seconds * 1000);
  const wall = (Date.now() - wall0) / 1000;
  const ticks1 = threadTicks(root);
  const metrics1 = await page.metrics();
  const audio1 = await page.evaluate(() => window.zundaAudioStats());
  const lateness = await page.evaluate(() => window.timerLateness);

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
  console.log(`a 20 ms timer fired ${(lateness.sum / lateness.count).toFixed(1)} ms late on ` +
              `average, ${lateness.max.toFixed(1)} ms at most (${lateness.count} times)`);
} finally {
  await chromium.close();
  await server.stop();
}
