// Folders of the repository that the end-to-end harness reads.
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const webuiRoot = path.join(repoRoot, 'webui');
export const pageBuild = path.join(repoRoot, 'build', 'page', 'site');

/// `require` resolving from the page's packages (webui/node_modules).
export const webuiRequire = createRequire(path.join(webuiRoot, 'package.json'));
