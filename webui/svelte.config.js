import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
  preprocess: vitePreprocess(),
  kit: {
    adapter: adapter({ pages: 'build', assets: 'build', fallback: undefined, strict: true }),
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
