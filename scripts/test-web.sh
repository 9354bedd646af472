#!/usr/bin/env bash
# Builds the browser version and runs its tests: the WebAssembly engine and
# project model against the native build, byte for byte (node), the
# exported workbook too; the number
# texts of the WebAssembly C++ library against the native one's; the page in
# Debian's Chromium driven by playwright-core.
#
# KESTRA_NATIVE_BUILD: a configured native build folder (default build);
# only its target web_reference is built.
set -euo pipefail
cd "$(dirname "$0")/.."

# The browser, and openpyxl to read the exported workbook back.
missing=()
for p in chromium python3-openpyxl; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
bash scripts/build-web.sh

native=${KESTRA_NATIVE_BUILD:-build}
jobs=${KESTRA_JOBS:-2}
if [ ! -f "$native/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRA_WERROR=ON \
    -DKESTRA_BUILD_TESTS=ON -DKESTRA_BUILD_GUI=OFF -DKESTRA_BUILD_PYTHON=OFF \
    -DKESTRA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$native" -j "$jobs" --target web_reference web_graph_reference

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in examples/*.ks5d; do
  "$native/bin/web_reference" "$f" "$work"
  stem=$(basename "$f" .ks5d)
  "$native/bin/web_graph_reference" "$f" "$work/$stem.ks5p" > "$work/$stem.graphs.json"
done
# Files of the older formats; one of them is refused with a message.
for f in tests/frontend/data/*.ks4d tests/frontend/data/*.ksd; do
  "$native/bin/web_reference" "$f" "$work" 2>/dev/null || true
done
# The same edits as the tests make through the page's forms, made through
# the native model.
mkdir -p "$work/options" "$work/staged"
"$native/bin/web_reference" --edit examples/cantilever-sand.ks5d "$work/options" \
  pressure=3 field=deGw=1.5 'field=DeFH=12*2' switch=OptionsSurcharge=1 'title=Edited wall second line'
"$native/bin/web_reference" --edit examples/cantilever-sand.ks5d "$work/staged" \
  stages=3 stage=2 field=deSP=288 stage=3 copy
c++ -std=c++20 -O2 -Wall -Wextra -Werror web/test/charconv_probe.cpp -o "$work/charconv_probe"

export KESTRA_REFERENCE=$work KESTRA_PROBE_NATIVE=$work/charconv_probe
export KESTRA_WEB_BUILD=$PWD/build-web/bin
node --no-experimental-fetch --test web/test/*.test.mjs
cd web
npx vitest run
node --test e2e/
