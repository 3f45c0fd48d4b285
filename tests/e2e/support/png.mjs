// Reads the PNG screenshots that WebDriver answers.
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';

/// Width, height and an RGB reader of an 8-bit, non-interlaced RGB or RGBA
/// PNG (what the web view's screenshots are).
export function decodePng(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'a PNG');
  let offset = 8;
  let width, height, channels;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'bit depth');
      assert.equal(body[12], 0, 'interlace');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `colour type ${body[9]}`);
    } else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = left + up - corner;
      const [pa, pb, pc] = [left, up, corner].map((value) => Math.abs(p - value));
      const paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      const predictor = [0, left, up, (left + up) >> 1, paeth][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgb = (x, y) => [...pixels.subarray(y * stride + x * channels, y * stride + x * channels + 3)];
  return { width, height, rgb };
}

// Drawn without compositing, the web view answers a screenshot at its next
// paint, which a page with nothing to redraw never makes: a transparent
// pixel in the corner is redrawn every frame until the screenshot is taken.
const paintUntilShot = `
  const pixel = document.createElement('div');
  pixel.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none';
  document.body.append(pixel);
  let frames = 0;
  const redraw = () => {
    pixel.style.background = frames % 2 ? 'transparent' : 'rgba(0,0,0,0)';
    pixel.style.transform = frames % 2 ? 'none' : 'translateX(0)';
    if (++frames < 600 && !window.__screenshotTaken) requestAnimationFrame(redraw);
    else pixel.remove();
  };
  window.__screenshotTaken = false;
  requestAnimationFrame(redraw);`;

/// A screenshot of the application's page, decoded (`png` holds its file);
/// page points are its pixels.
export async function screenshot(app) {
  await app.run(paintUntilShot);
  const png = Buffer.from(await app.driver.request('GET', `/session/${app.id}/screenshot`), 'base64');
  await app.run('window.__screenshotTaken = true;');
  return { ...decodePng(png), png };
}
