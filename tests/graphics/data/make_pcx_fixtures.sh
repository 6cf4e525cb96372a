#!/bin/sh
# Remakes the PCX test pictures written by ImageMagick, and ImageMagick's own
# decoding of each picture the PCX tests read: NAME.png (every pixel as RGB)
# and NAME.colormap (every palette entry, "index red green blue"). Run from
# anywhere with ImageMagick's convert and identify on the PATH; check in
# what changes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

# Noise: nearly every pixel differs from its neighbour, many values of C0h
# and above stand alone.
convert -seed 7 -size 320x200 plasma:fractal -colors 256 -type Palette magick_plasma.pcx
# Smooth bands and flat shapes: long runs, cut at every line end.
convert -size 320x200 gradient:'#102060-#f0c080' \
    -fill '#c03030' -draw 'rectangle 30,40 130,100' \
    -fill '#ffffff' -draw 'circle 230,100 260,130' \
    -colors 256 -type Palette magick_shapes.pcx

# decode PICTURE NAME: ImageMagick's reading of PICTURE as NAME.png and
# NAME.colormap.
decode() {
    convert "$1" PNG24:"$2.png"
    identify -verbose "$1" | awk '
        /^ *Colormap:/ { inside = 1; next }
        inside && /^ *[0-9]+: *\(/ {
            gsub(/[:(),]/, " "); print $1, $2, $3, $4; next }
        inside { exit }' >"$2.colormap"
}

decode magick_plasma.pcx magick_plasma
decode magick_shapes.pcx magick_shapes
# Our sample backdrop, whose runs go on past the line ends.
decode ../../../data/backdrop.pcx backdrop
