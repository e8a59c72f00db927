#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need,
# touching apt only when something is missing. Usage: scripts/install-deps.sh [--fuzz]
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    clang-format-14 clang-tidy-14
    libgtest-dev libbenchmark-dev
    libxerces-c-dev libpugixml-dev
    libjpeg62-turbo-dev libpng-dev
    libgl-dev libopengl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglu1-mesa-dev
    libglfw3-dev xvfb xauth
    libfreetype-dev libfontconfig-dev fonts-dejavu-core
    assimp-utils
    libtinygltf-dev libmeshoptimizer-dev nlohmann-json3-dev
)
# node runs the glTF validator of the export tests; only when it is missing.
if ! command -v node >/dev/null; then
    packages+=(nodejs npm)
fi

# --fuzz: also clang with its libFuzzer runtime, for the fuzz targets.
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
else
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "install-deps: installing ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The Khronos glTF validator (an npm package) in the project's own ignored folder.
validator_dir="$(cd "$(dirname "$0")/.." && pwd)/.deps/node"
if [ ! -f "$validator_dir/node_modules/gltf-validator/package.json" ]; then
    echo "install-deps: installing the npm package gltf-validator into $validator_dir"
    npm install --prefix "$validator_dir" --no-audit --no-fund gltf-validator@2.0.0-dev.3.10
fi
