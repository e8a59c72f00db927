#!/usr/bin/env bash
# Installs what is missing, builds the orvex tool (only it), and runs it on the bundled
# example scene: info, a conversion, and info on the converted file, which is kept; then
# draws the scene into the picture the README shows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target orvex_tool -j"$(nproc)"
./build/tools/orvex info examples/scenes/house.x3d
out=build/house-boxes.x3d
./build/tools/orvex convert examples/scenes/house.x3d "$out" --merge-coords --bbox
./build/tools/orvex info "$out"
echo "run-example: the converted scene is $(pwd)/$out"
# The picture shown in the README.
./build/tools/orvex render examples/scenes/house.x3d -o docs/house.png
