// Plays the game's web page in headless Chromium (Debian's, through playwright-core) at a phone's
// size: the page loads and draws its first frame, taps reach the game, the data folder is on
// IndexedDB, and a reload finds what the game saved. Writes screenshots to OUT_DIR.
//
//   node scripts/web-page-check.js URL OUT_DIR
//
// Prints one line per check and a closing 'N passed, N failed'; exits 1 on a failure.
const path = require('path');
const { chromium } = require('playwright-core');

const [url, outDir] = process.argv.slice(2);
const results = [];
function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ' (' + detail + ')' : ''}`);
}

async function started(page) {
  // The runtime is up and the game has drawn: the loading line is gone and no error replaced it.
  await page.waitForFunction(() => typeof Module === 'object' && Module.calledRun &&
      document.getElementById('status').style.display === 'none', null, { timeout: 60000 });
  await page.waitForTimeout(1500);
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3, hasTouch: true, isMobile: true, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

  await page.goto(url);
  await started(page);
  const shot1 = path.join(outDir, 'page-start.png');
  await page.screenshot({ path: shot1 });
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
  check('the first frame is drawn on a canvas that fills the window, a pixel for each device pixel',
        canvas.cssWidth === 390 && canvas.cssHeight === 844 && canvas.width === 390 * 3 &&
        canvas.height === 844 * 3, JSON.stringify(canvas));
  check('the page said no error', errors.length === 0, errors.join(' | '));

  // Taps over the field; the game commits its progress, and the page persists the data folder.
  for (let i = 0; i < 12; ++i) {
    await page.touchscreen.tap(80 + (i % 4) * 70, 520 + Math.floor(i / 4) * 60);
    await page.waitForTimeout(250);
  }
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(outDir, 'page-tapped.png') });
  const saved = await page.evaluate(() => {
    try { return FS.stat('/data/prefs.sqlite').size; } catch (e) { return -1; }
  });
  check('the game saved into the data folder', saved > 0, `prefs.sqlite ${saved} bytes`);

  // The Photo button (the third of the row at the top) hands the picture to the player: a
  // download where the browser has no share sheet for files.
  const download = page.waitForEvent('download', { timeout: 10000 }).catch(() => null);
  await page.touchscreen.tap(195, 155);
  const got = await download;
  const name = got ? got.suggestedFilename() : '';
  check('Photo downloads the picture', name.endsWith('.png'), name || 'no download');

  // What the page persisted comes back after a reload: the save, and a file of the check's own.
  const before = await page.evaluate(() => new Promise((done) => {
    FS.writeFile('/data/check.txt', 'kept');
    FS.syncfs(false, (err) => done({ err: err ? String(err) : '' }));
  }));
  check('the data folder persists to IndexedDB', before.err === '', before.err);
  await page.reload();
  await started(page);
  const after = await page.evaluate(() => {
    let probe = '';
    try { probe = FS.readFile('/data/check.txt', { encoding: 'utf8' }); } catch (e) {}
    let size = -1;
    try { size = FS.stat('/data/prefs.sqlite').size; } catch (e) {}
    return { probe, size };
  });
  check('a reload reads the data folder back from IndexedDB', after.probe === 'kept' && after.size > 0,
        `check file '${after.probe}', prefs.sqlite ${after.size} bytes`);
  await page.screenshot({ path: path.join(outDir, 'page-reloaded.png') });

  await browser.close();
  const failed = results.filter((r) => !r).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.log('FAILED: ' + e.message);
  console.log(`0 passed, 1 failed`);
  process.exit(1);
});
