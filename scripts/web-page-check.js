// Plays the game's web page in headless Chromium (Debian's, through playwright-core) at a phone's
// size (390x844 points at 3 device pixels a point, touch): the page loads and its first frame
// shows the field, sound waits for the first touch, taps knock a food down and the main creature
// absorbs it (the gauge's text changes), the canvas fills the window at the device's pixels and
// the game draws sharp on it, a photo downloads, and a reload keeps the gauge and the data
// folder. Writes screenshots to OUT_DIR.
//
//   node scripts/web-page-check.js URL OUT_DIR
//
// Prints one line per check and a closing 'N passed, N failed'; exits 1 on a failure.
const path = require('path');
const { chromium } = require('playwright-core');

const [url, outDir] = process.argv.slice(2);
const results = [];
function check(name, ok, detail) {
  results.push(!!ok);
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ' (' + detail + ')' : ''}`);
}

const kWidth = 390, kHeight = 844, kDpr = 3;

async function started(page) {
  // The runtime is up and the game has drawn: the loading line is gone and no error replaced it.
  await page.waitForFunction(() => typeof Module === 'object' && Module.calledRun &&
      Module.nimbetFirstFrame > 0 && document.getElementById('status').style.display === 'none',
      null, { timeout: 60000 });
  await page.waitForTimeout(1000);
}

function state(page) {
  return page.evaluate(() => Module.nimbetState());
}

// A point of the game's screen (pixels, origin bottom-left, as the dump gives them) in the
// page's points.
function toPage(s, canvas, x, y) {
  const [vx, vy, vw, vh] = s.viewport;
  const [sw, sh] = s.screen;
  const px = vx + x * vw / sw, py = vy + (sh - y) * vh / sh;
  return { x: px * canvas.cssWidth / canvas.width, y: py * canvas.cssHeight / canvas.height };
}

// Decodes a screenshot in the page and gives back what the callback computes from its pixels
// (an ImageData).
function withPixels(page, png, fn, arg) {
  return page.evaluate(async ([b64, body, a]) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return new Function('data', 'arg', body)(g.getImageData(0, 0, c.width, c.height), a);
  }, [png.toString('base64'), fn, arg]);
}

// The mean colour of a box of pixels (fractions of the image) and the share of hard steps
// between neighbouring pixels along rows (a luminance jump of a half or more).
const kSample = `
  const { width, height } = data;
  const px = (x, y) => { const i = 4 * (y * width + x); return [data.data[i], data.data[i + 1], data.data[i + 2]]; };
  const mean = (box) => {
    let n = 0; const sum = [0, 0, 0];
    for (let y = Math.floor(box[1] * height); y < Math.floor(box[3] * height); y += 2)
      for (let x = Math.floor(box[0] * width); x < Math.floor(box[2] * width); x += 2) {
        const p = px(x, y); sum[0] += p[0]; sum[1] += p[1]; sum[2] += p[2]; ++n;
      }
    return sum.map((v) => Math.round(v / Math.max(1, n)));
  };
  const lum = (p) => 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  let steps = 0, edges = 0;
  for (let y = 0; y < height; y += 3) {
    for (let x = 0; x + 2 < width; ++x) {
      const a = lum(px(x, y)), b = lum(px(x + 1, y)), c = lum(px(x + 2, y));
      if (Math.abs(c - a) >= 128) { ++edges; if (Math.abs(b - a) >= 96 || Math.abs(c - b) >= 96) ++steps; }
    }
  }
  return { width, height, boxes: arg.map(mean), edges, steps };
`;

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    // Audio may start without a gesture here: the page itself must hold it until a touch.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const context = await browser.newContext({ viewport: { width: kWidth, height: kHeight },
    deviceScaleFactor: kDpr, hasTouch: true, isMobile: true, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

  await page.goto(url);
  await started(page);
  const soundBefore = await page.evaluate(() => Module.nimbetSoundState());
  const shot1 = await page.screenshot({ path: path.join(outDir, 'page-start.png') });
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
  check('the canvas fills the window with a pixel for each device pixel',
        canvas.cssWidth === kWidth && canvas.cssHeight === kHeight &&
        canvas.width === kWidth * kDpr && canvas.height === kHeight * kDpr, JSON.stringify(canvas));
  let s = await state(page);
  // The game's screen stands on the canvas pixel for pixel, and fills it but for the game's
  // own bars (this window's shape is within the ones the game lays out for).
  const fits = s.viewport[2] === s.screen[0] && s.viewport[3] === s.screen[1] &&
      s.screen[0] === canvas.width && s.screen[1] === canvas.height;
  check('the game draws its screen at the canvas\'s own pixels', fits,
        `screen ${s.screen}, viewport ${s.viewport}`);
  // The field: sky across the game's screen under the gauge, the grass the foods walk on near
  // its bottom (boxes in fractions of the game's screen, turned into the canvas's).
  const inScreen = ([x0, y0, x1, y1]) => {
    const [vx, vy, vw, vh] = s.viewport;
    return [(vx + x0 * vw) / canvas.width, (vy + y0 * vh) / canvas.height,
            (vx + x1 * vw) / canvas.width, (vy + y1 * vh) / canvas.height];
  };
  const first = await withPixels(page, shot1, kSample,
                                 [inScreen([0.05, 0.34, 0.95, 0.38]),
                                  inScreen([0.05, 0.90, 0.95, 0.97])]);
  const [sky, grass] = first.boxes;
  check('the first frame shows the field: sky above, grass below',
        sky[2] > sky[0] + 40 && sky[2] > 150 && grass[1] > grass[0] + 30 && grass[1] > grass[2] + 30,
        `sky ${sky}, grass ${grass}`);
  // Drawn at the device's pixels, the field's outlines and the gauge's text step from dark to
  // light between neighbouring pixels; a screen drawn smaller and scaled up blurs them over
  // two or three.
  const sharp = first.edges > 0 ? first.steps / first.edges : 0;
  check('the screenshot at 3 device pixels a point is sharp', first.width === kWidth * kDpr &&
        first.height === kHeight * kDpr && first.steps >= 50 && sharp > 0.2,
        `${first.width}x${first.height}, ${first.steps} of ${first.edges} edges in one step`);
  check('nothing plays before the first touch', soundBefore === 'suspended', soundBefore);
  check('the page said no error', errors.length === 0, errors.join(' | '));

  // Taps on a food that stands ready knock it down; the main creature then eats it and the
  // gauge's text changes.
  const gaugeBefore = s.dump.gauge && s.dump.gauge.text;
  let gauge = gaugeBefore, taps = 0, soundAfter = '';
  // The budget is the game's own time (its frames), not the machine's: a slow machine draws
  // fewer frames in a second, and the main creature needs its frames to reach a food.
  const startFrame = s.dump.frame, startWall = Date.now();
  for (let i = 0; gauge === gaugeBefore && (i < 120 || s.dump.frame - startFrame < 1800) &&
       Date.now() - startWall < 150000; ++i) {
    const food = s.dump.foods.find((f) => f.pickable && f.pick_box && f.state !== 'DOWN');
    if (food) {
      const [x0, y0, x1, y1] = food.pick_box;
      const p = toPage(s, canvas, (x0 + x1) / 2, (y0 + y1) / 2);
      await page.touchscreen.tap(p.x, p.y);
      ++taps;
      if (!soundAfter) {
        await page.waitForTimeout(100);
        soundAfter = await page.evaluate(() => Module.nimbetSoundState());
      }
    }
    await page.waitForTimeout(250);
    s = await state(page);
    gauge = s.dump.gauge && s.dump.gauge.text;
  }
  check('sound starts with the first touch', soundAfter === 'running', soundAfter || 'no tap');
  check('taps knock a food down and its absorption changes the gauge',
        gauge !== gaugeBefore && typeof gauge === 'string',
        `gauge '${gaugeBefore}' to '${gauge}' after ${taps} taps`);
  // The gauge settles (its text counts up) and the page has persisted the save.
  let settled = gauge;
  for (let i = 0; i < 40; ++i) {
    await page.waitForTimeout(250);
    s = await state(page);
    const now = s.dump.gauge && s.dump.gauge.text;
    const saving = await page.evaluate(() => Module.nimbetSaving());
    if (now === settled && !saving && i >= 4) break;
    settled = now;
  }
  await page.screenshot({ path: path.join(outDir, 'page-tapped.png') });
  const saved = await page.evaluate(() => {
    try { return FS.stat('/data/prefs.sqlite').size; } catch (e) { return -1; }
  });
  check('the game saved into the data folder', saved > 0, `prefs.sqlite ${saved} bytes`);

  // The Photo button (the third of the row of icons near the top, in the middle across) hands
  // the picture to the player: a download where the browser has no share sheet for files. Taps
  // go down the middle of the top of the screen until one finds it (the sky under it takes taps
  // without effect).
  let got = null;
  for (let y = 60; y <= 240 && !got; y += 30) {
    const download = page.waitForEvent('download', { timeout: 2000 }).catch(() => null);
    await page.touchscreen.tap(kWidth / 2, y);
    got = await download;
  }
  const name = got ? got.suggestedFilename() : '';
  check('Photo downloads the picture', name.endsWith('.png'), name || 'no download');

  // Turned to landscape, the game keeps its shape, at the canvas's pixels, between bars; turned
  // back, it fills the canvas again.
  const turned = [];
  for (const [w, h] of [[kHeight, kWidth], [kWidth, kHeight]]) {
    await page.setViewportSize({ width: w, height: h });
    await page.waitForTimeout(500);
    const c = await page.evaluate(() => [document.getElementById('canvas').width,
                                         document.getElementById('canvas').height]);
    turned.push({ canvas: c, ...(await state(page)) });
    if (w > h) await page.screenshot({ path: path.join(outDir, 'page-landscape.png') });
  }
  const [side, upright] = turned;
  const kept = side.canvas[0] === kHeight * kDpr && side.canvas[1] === kWidth * kDpr &&
      side.screen[1] === side.canvas[1] && side.screen[0] === side.viewport[2] &&
      side.screen[1] === side.viewport[3] &&
      Math.abs(side.screen[0] / side.screen[1] - kWidth / kHeight) < 0.01 &&
      side.viewport[0] === Math.floor((side.canvas[0] - side.screen[0]) / 2);
  check('turned to landscape, the game keeps its shape at the canvas\'s pixels between bars', kept,
        `canvas ${side.canvas}, screen ${side.screen}, viewport ${side.viewport}`);
  check('turned back, the game fills the canvas again',
        upright.canvas[0] === kWidth * kDpr && upright.screen[0] === upright.canvas[0] &&
        upright.screen[1] === upright.canvas[1] && upright.viewport[0] === 0,
        `canvas ${upright.canvas}, screen ${upright.screen}, viewport ${upright.viewport}`);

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
  s = await state(page);
  const gaugeReloaded = s.dump.gauge && s.dump.gauge.text;
  check('a reload keeps the gauge', gaugeReloaded === settled && settled !== gaugeBefore,
        `'${settled}' before, '${gaugeReloaded}' after`);
  await page.screenshot({ path: path.join(outDir, 'page-reloaded.png') });

  // The phone's page goes before other windows open: a page left drawing would share the
  // machine's cores with them (one, on a small machine).
  await context.close();

  // A window whose shape the game does not lay out for, when the page opens: the nearest
  // shape it has (4:3 for a wide desktop window, 19.5:9 for a taller phone) between bars, at
  // the window's pixels.
  for (const [w, h, dpr, shape] of [[1280, 720, 1, 4 / 3], [360, 800, 2, 19.5 / 9]]) {
    const other = await browser.newContext({ viewport: { width: w, height: h },
                                             deviceScaleFactor: dpr });
    const p = await other.newPage();
    await p.goto(url);
    await started(p);
    const o = await state(p);
    await p.screenshot({ path: path.join(outDir, `page-${w}x${h}.png`) });
    await other.close();
    const [sw, sh] = o.screen;
    check(`a ${w}x${h} window shows the game at the nearest shape it lays out for`,
          Math.abs(sh / sw - shape) < 0.01 && (sw === w * dpr || sh === h * dpr) &&
          o.viewport[2] === sw && o.viewport[3] === sh,
          `screen ${o.screen}, viewport ${o.viewport}`);
  }

  await browser.close();
  const failed = results.filter((r) => !r).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.log('FAILED: ' + e.message);
  const failed = results.filter((r) => !r).length + 1;
  console.log(`${results.length - failed + 1} passed, ${failed} failed`);
  process.exit(1);
});
