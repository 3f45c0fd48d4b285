# Sourced by the scripts: puts a Node.js new enough for the page's build
# tools (vite and its bundler need 20.19 or newer) first on PATH.
# Debian 12's own Node.js is 18; where the Node.js on PATH is older, setup
# installs Node.js from the npm registry's `node` package into build/tools/node,
# which is used only by this project's scripts and its page build.

page_node_minimum=20.19
page_node_package=node@22.23.3
page_node_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/tools/node

# Whether `node` on PATH is at least the minimum.
page_node_new_enough() {
  command -v node >/dev/null 2>&1 || return 1
  node -e '
    const [want, have] = [process.argv[1], process.versions.node].map((v) => v.split(".").map(Number));
    process.exit(have[0] > want[0] || (have[0] === want[0] && have[1] >= want[1]) ? 0 : 1);
  ' "$page_node_minimum" 2>/dev/null
}

use_page_node() {
  if [[ -x $page_node_dir/node_modules/.bin/node ]]; then
    case ":$PATH:" in *":$page_node_dir/node_modules/.bin:"*) ;; *) export PATH=$page_node_dir/node_modules/.bin:$PATH ;; esac
  fi
}

ensure_page_node() {
  use_page_node
  page_node_new_enough && return 0
  command -v npm >/dev/null 2>&1 || { echo "setup: npm is missing (Debian package npm)" >&2; exit 1; }
  local found
  found=$(node --version 2>/dev/null || echo none)
  echo "setup: the page's build tools need Node.js $page_node_minimum or newer and this machine has $found;"
  echo "setup: installing $page_node_package from the npm registry into build/tools/node (about 50 MB, a minute)"
  mkdir -p "$page_node_dir"
  npm install --prefix "$page_node_dir" --no-save --no-audit --no-fund --loglevel=error "$page_node_package" \
    || { echo "setup: could not install $page_node_package into build/tools/node" >&2; exit 1; }
  use_page_node
  page_node_new_enough || { echo "setup: build/tools/node holds no working Node.js $page_node_minimum or newer" >&2; exit 1; }
}
