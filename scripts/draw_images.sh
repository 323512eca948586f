#!/bin/sh
# Draws the program's own images (assets/images) again; run it after changing
# scripts/draw_images.cpp and commit the PNGs it writes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046  # pkg-config's flags are meant to split
g++ -std=c++20 -fPIC -O1 "$root/scripts/draw_images.cpp" -o "$tmp/draw_images" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/draw_images" "$root/assets/images"
