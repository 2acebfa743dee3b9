// Reads the PNG files the runner's shots and the kit's renders write (8-bit RGB, RGBA or indexed,
// not interlaced) into RGBA pixels, the layout a canvas's getImageData gives.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const kChannels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function chunks(bytes) {
  const found = [];
  for (let at = kSignature.length; at + 12 <= bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    found.push({ type, data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
    if (type === 'IEND') break;
  }
  return found;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; `stride` is the bytes of one row, `bpp` of one pixel.
function unfilter(raw, height, stride, bpp) {
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = y * (stride + 1) + 1;
    const row = y * stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[row + x - bpp] : 0;
      const b = y > 0 ? out[row - stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[row - stride + x - bpp] : 0;
      const v = raw[src + x];
      const predictors = [0, a, b, (a + b) >> 1, paeth(a, b, c)];
      if (filter > 4) throw new Error(`PNG row ${y} has filter ${filter}`);
      out[row + x] = (v + predictors[filter]) & 0xff;
    }
  }
  return out;
}

export function readPng(path) {
  const bytes = readFileSync(path);
  if (!bytes.subarray(0, 8).equals(kSignature)) throw new Error(`${path} is not a PNG`);
  const all = chunks(bytes);
  const header = all.find((c) => c.type === 'IHDR').data;
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
  const depth = header[8], colourType = header[9], interlace = header[12];
  const channels = kChannels[colourType];
  if (depth !== 8 || channels === undefined || interlace !== 0) {
    throw new Error(`${path}: only 8-bit, not interlaced PNGs are read`);
  }
  const palette = all.find((c) => c.type === 'PLTE')?.data;
  const packed = Buffer.concat(all.filter((c) => c.type === 'IDAT').map((c) => c.data));
  const rows = unfilter(inflateSync(packed), height, width * channels, channels);
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    const px = rows.subarray(i * channels, (i + 1) * channels);
    let rgb;
    if (colourType === 3) rgb = [palette[px[0] * 3], palette[px[0] * 3 + 1], palette[px[0] * 3 + 2]];
    else if (channels <= 2) rgb = [px[0], px[0], px[0]];
    else rgb = [px[0], px[1], px[2]];
    rgba.set([...rgb, channels === 4 ? px[3] : channels === 2 ? px[1] : 255], i * 4);
  }
  return { width, height, data: rgba };
}
