/// The page's one workspace store. The page's entry makes it and has it ask
/// for the notes (`Workspace.connect`) before the views and the editor have
/// loaded, so that the native side reads the notes meanwhile.

import { Workspace } from '$model/workspace.svelte';

let workspace: Workspace | undefined;

export function pageWorkspace(): Workspace {
  return (workspace ??= new Workspace());
}
