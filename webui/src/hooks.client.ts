import type { ClientInit } from '@sveltejs/kit';
import { pageWorkspace } from './page-workspace';

// The store asks for the notes as soon as the page starts, before the views
// and the editor have loaded.
export const init: ClientInit = () => {
  pageWorkspace().connect();
};
