// The reading copy in a headless Chromium at a phone's width, opened from the disk (file://):
// the contents and an article page fit the width with text of a readable size, and every picture
// loads. With a third argument, screenshots of both pages go into that folder.
//   node export_phone.mjs SITE_DIR CHROMIUM [SHOTS_DIR]
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [site, chromium, shots] = process.argv.slice(2);
const kWidth = 360;
const kHeight = 740;
const kSmallestFont = 12;
const pages = [
  { file: 'index.html', shot: 'export-index.png' },
  { file: 'article-003.html', shot: 'export-article.png' },
  { file: 'picture-013.html' },
  { file: 'music.html' },
];

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--allow-file-access-from-files'],
});
let failed = false;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1 });
  for (const { file, shot } of pages) {
    await page.goto(pathToFileURL(path.join(site, file)).href, { waitUntil: 'load' });
    const seen = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth,
      fontSize: parseFloat(getComputedStyle(document.body).fontSize),
      brokenImages: [...document.images].filter((i) => !i.complete || i.naturalWidth === 0)
        .map((i) => i.getAttribute('src')),
      textWidth: Math.max(0, ...[...document.querySelectorAll('pre, .line')]
        .map((e) => e.getBoundingClientRect().right)),
    }));
    const problems = [];
    if (seen.scrollWidth > kWidth) problems.push(`the page is ${seen.scrollWidth} px wide`);
    if (seen.fontSize < kSmallestFont) problems.push(`text of ${seen.fontSize} px`);
    if (seen.brokenImages.length) problems.push(`pictures that do not load: ${seen.brokenImages}`);
    if (seen.textWidth > kWidth) problems.push(`text reaches to ${seen.textWidth} px`);
    console.log(`${file}: ${problems.length ? problems.join('; ') : 'fits'} ` +
      `(${seen.fontSize} px text, ${seen.scrollWidth} px wide)`);
    failed ||= problems.length > 0;
    if (shots && shot) await page.screenshot({ path: path.join(shots, shot) });
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
