// The web page's figures in headless Chromium (Debian's, through playwright-core): start to
// first frame, cold and warm (a second load, from the browser's caches), and the time of a
// display frame while playing at 540x960 for ten seconds, taps included. Figures only: it checks
// nothing.
//
//   node scripts/web-page-figures.js URL
const { chromium } = require('playwright-core');

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
  const firstFrame = async () => {
    await page.waitForFunction(() => Module.nimbetFirstFrame > 0, null, { timeout: 60000 });
    return page.evaluate(() => Module.nimbetFirstFrame);
  };
  await page.goto(process.argv[2]);
  const cold = await firstFrame();
  await page.reload();
  const warm = await firstFrame();
  console.log(`start to first frame: ${cold.toFixed(0)} ms cold, ${warm.toFixed(0)} ms warm`);
  // Where the warm start's time goes: each step's end, from the start of the load.
  const steps = await page.evaluate(() => {
    const at = {};
    for (const e of performance.getEntriesByType('resource')) at[e.name.split('/').pop()] = e.responseEnd;
    for (const e of performance.getEntriesByType('mark')) at[e.name] = e.startTime;
    at.page = performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd;
    return at;
  });
  const ms = (v) => (v === undefined ? '?' : v.toFixed(0));
  console.log(`warm start, each step's end: page ${ms(steps.page)} ms, nimbet.wasm ` +
              `${ms(steps['nimbet.wasm'])}, nimbet.data ${ms(steps['nimbet.data'])}, save read ` +
              `${ms(steps['nimbet-data-read'])}, runtime ${ms(steps['nimbet-runtime'])}, game built ` +
              `and first frame drawn ${ms(warm)}`);

  await page.waitForTimeout(1000);
  await page.evaluate(() => { Module.nimbetFrameMs.length = 0; });
  for (let i = 0; i < 40; ++i) {
    await page.mouse.click(100 + (i % 5) * 80, 600 + Math.floor(i / 5) % 4 * 60);
    await page.waitForTimeout(250);
  }
  const times = await page.evaluate(() => Module.nimbetFrameMs.slice());
  times.sort((a, b) => a - b);
  console.log(`display frames while playing at 540x960: ${times.length} frames, median ` +
              `${quantile(times, 0.5).toFixed(2)} ms, p99 ${quantile(times, 0.99).toFixed(2)} ms, ` +
              `max ${times[times.length - 1].toFixed(2)} ms`);
  await browser.close();
})().catch((e) => {
  console.log('web-page-figures: ' + e.message);
  process.exit(1);
});
