import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

// scripts/build-page builds into one folder of the build tree, SOLVANE_PAGE_OUT:
// the page's files in site/, the static files with the fonts in static/. The
// kit keeps its own work in .svelte-kit, where its output finds node_modules.
const out = process.env.SOLVANE_PAGE_OUT;

/** @type {import('@sveltejs/kit').Config} */
const config = {
  preprocess: vitePreprocess(),
  kit: {
    adapter: adapter({ pages: out ? `${out}/site` : 'build', assets: out ? `${out}/site` : 'build', fallback: undefined, strict: true }),
    ...(out ? { files: { assets: `${out}/static` } } : {}),
    alias: {
      $bridge: 'bridge',
      $model: 'model',
      $editor: 'editor',
      $shell: 'shell',
      $views: 'views'
    },
    output: { bundleStrategy: 'split' }
  }
};

export default config;
