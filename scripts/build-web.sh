#!/usr/bin/env bash
# Builds the browser version: the engine and the project model in
# WebAssembly (Debian's emscripten) into build-web, then the page (Vite)
# into web/dist, a folder of static files.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten libfast-float-dev libdragonbox-dev nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from elsewhere (with its own npm) will do.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<< "${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# emcc's own node tools look for their packages here.
export NODE_PATH=/usr/share/nodejs
jobs=${KESTRA_JOBS:-2}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_WERROR=ON \
  -DKESTRA_BUILD_TESTS=OFF -DKESTRA_BUILD_GUI=OFF -DKESTRA_BUILD_PYTHON=OFF \
  -DKESTRA_BUILD_BENCH=OFF -Wno-dev >/dev/null
cmake --build build-web -j "$jobs" --target kestra_web charconv_probe

mkdir -p web/public/engine
cp build-web/bin/kestra.js build-web/bin/kestra.wasm web/public/engine/
cd web
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null
npm run build >/dev/null
echo "web/dist: $(du -sh dist | cut -f1)"
