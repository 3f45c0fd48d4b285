import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig(({ mode }) => ({
  plugins: [sveltekit()],
  // Tests mount components in jsdom, so they take Svelte's browser build.
  resolve: mode === 'test' ? { conditions: ['browser'] } : undefined,
  server: { port: 1420, strictPort: true },
  test: {
    include: ['{bridge,model,editor,shell,views,src}/**/*.test.ts'],
    environment: 'jsdom',
    // Component tests mount whole pages; give a loaded machine room.
    testTimeout: 20000,
    env: { TZ: 'UTC', LANG: 'en_US.UTF-8' }
  }
}));
