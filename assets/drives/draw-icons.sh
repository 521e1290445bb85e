#!/usr/bin/env bash
# Draws the three 64 x 64 pictures of the drive chooser with ImageMagick:
# a diskette, an optical disc and a memory stick. Run it from anywhere; it writes
# diskette.png, optical.png and stick.png beside itself. The PNGs are kept in the
# repository, so building the program does not need ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
im=(convert)
if command -v magick >/dev/null 2>&1; then im=(magick); fi
strip=(-define png:exclude-chunks=date,time -strip)

# Diskette: a blue 3.5" case with its cut corner, the metal shutter and a lined label.
"${im[@]}" -size 64x64 xc:none \
  -fill '#24489a' -stroke '#10275e' -strokewidth 1.5 -draw "polygon 5,4 53,4 60,11 60,60 5,60" \
  -fill '#cfd4db' -stroke '#747b86' -strokewidth 1 -draw "rectangle 17,4 47,23" \
  -fill '#24489a' -stroke none -draw "rectangle 37,8 43,19" \
  -fill '#f6f5ee' -stroke '#8f8f86' -draw "roundrectangle 11,30 54,60 2,2" \
  -stroke '#d0463a' -strokewidth 2 -draw "line 14,35 51,35" \
  -stroke '#7d9fd8' -strokewidth 1 -draw "line 15,42 50,42" -draw "line 15,48 50,48" -draw "line 15,54 50,54" \
  -fill '#10275e' -stroke none -draw "rectangle 7,54 10,57" \
  "${strip[@]}" diskette.png

# Optical disc: a silver disc with coloured reflections, a clear hub and a hole.
"${im[@]}" -size 64x64 xc:none \
  -fill '#dfe3e8' -stroke '#848b96' -strokewidth 1.5 -draw "circle 32,32 32,3" \
  -fill none -strokewidth 4 \
  -stroke '#9fd3ef' -draw "arc 9,9 55,55 200,250" \
  -stroke '#f2c6e6' -draw "arc 9,9 55,55 250,290" \
  -stroke '#f8e9a6' -draw "arc 9,9 55,55 20,70" \
  -stroke '#b8ecc4' -draw "arc 9,9 55,55 70,110" \
  -stroke '#c9cfd8' -strokewidth 1 -draw "circle 32,32 32,14" \
  -fill '#f4f6f8' -stroke '#9aa1ab' -draw "circle 32,32 32,21" \
  \( -size 64x64 xc:none -fill black -draw "circle 32,32 32,27" \) -compose DstOut -composite \
  -compose Over -fill none -stroke '#848b96' -strokewidth 1 -draw "circle 32,32 32,26.5" \
  "${strip[@]}" optical.png

# Memory stick: a dark body with a label and a light, the metal plug on top.
"${im[@]}" -size 64x64 xc:none \
  -fill '#c9ced6' -stroke '#767d88' -strokewidth 1 -draw "rectangle 23,3 41,21" \
  -fill '#5d6470' -stroke none -draw "rectangle 27,8 30,12" -draw "rectangle 34,8 37,12" \
  -fill '#2d3440' -stroke '#151a22' -strokewidth 1.5 -draw "roundrectangle 17,20 47,61 5,5" \
  -fill '#e2803a' -stroke none -draw "roundrectangle 21,28 43,47 2,2" \
  -fill '#ffffff' -draw "rectangle 24,33 40,35" -draw "rectangle 24,39 36,41" \
  -fill '#5fd86a' -stroke '#2a7a32' -strokewidth 1 -draw "circle 32,54 32,52" \
  "${strip[@]}" stick.png
