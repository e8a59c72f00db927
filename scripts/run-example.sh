#!/usr/bin/env bash
# Installs what is missing, builds, and runs the orvex tool on the bundled example scene.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
./build/tools/orvex info examples/scenes/house.x3d
out=$(mktemp -d)
./build/tools/orvex convert examples/scenes/house.x3d "$out/house-flat.x3d" --flatten --bbox
./build/tools/orvex info "$out/house-flat.x3d"
rm -rf "$out"
# The picture shown in the README.
./build/tools/orvex render examples/scenes/house.x3d -o docs/house.png
