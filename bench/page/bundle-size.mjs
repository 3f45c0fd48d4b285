// The size of the built page: the summed bytes of its .js, .css and .html
// files as written, after gzip -9 and after Brotli at the quality and window
// the asset packer uses. To compare two commits, build each in the same
// worktree (`cd webui && npm run build`) and run this after each build.
//
//   node bench/page/bundle-size.mjs [page directory, default build/page/site]
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const dir = process.argv[2] ?? fileURLToPath(new URL('../../build/page/site/', import.meta.url));

function* pageFiles(folder) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) yield* pageFiles(file);
    else if (/\.(js|css|html)$/.test(entry.name)) yield file;
  }
}

const totals = { files: 0, raw: 0, gzip: 0, brotli: 0 };
for (const file of pageFiles(dir)) {
  const bytes = readFileSync(file);
  totals.files += 1;
  totals.raw += bytes.length;
  totals.gzip += gzipSync(bytes, { level: 9 }).length;
  totals.brotli += brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_DEFAULT_WINDOW,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length
    }
  }).length;
}
const figure = (n) => n.toLocaleString('en-US');
console.log(`${totals.files} files: raw ${figure(totals.raw)} B, gzip -9 ${figure(totals.gzip)} B, brotli q11 ${figure(totals.brotli)} B`);
