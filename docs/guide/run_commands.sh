#!/usr/bin/env bash
# Runs the guide's commands as a reader would, in order, in a fresh folder:
# every ```sh block of docs/guide.md, with the tools of the build on PATH,
# after writing out every ```plg block into the file its first line names
# and putting a photo of our own where the guide's photo.jpg is. Then
# checks what they made: the sprite sheet has the backdrop's palette, the
# guide's pictures program shows both and its sprite follows the mouse, and
# vga3d-plg said what the guide says it says.
#   run_commands.sh SOURCE_DIR TOOLS_DIR PICTURES_PROGRAM
set -euo pipefail
source_dir=$1
tools_dir=$2
pictures=$3
guide=$source_dir/docs/guide.md

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

convert -size 640x480 gradient:navy-orange -swirl 200 photo.jpg
cp "$source_dir/data/standard.pal" .
awk '/^```plg$/ { getline; split($2, name, ":"); file = name[1]; print > file; next }
     /^```/ { if (file != "") close(file); file = ""; next }
     file != "" { print >> file }' "$guide"
awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$guide" >commands.sh
if [ ! -s commands.sh ]; then
    echo "no commands in $guide"
    exit 1
fi
PATH="$tools_dir:$PATH" bash -euo pipefail commands.sh >said.txt 2>&1 || {
    echo "the guide's commands failed:"
    cat commands.sh said.txt
    exit 1
}

failed=0
problem() {
    echo "$*"
    failed=1
}
grep -qxF "wedge.plg: loads: 6 vertices and 5 polygons" said.txt ||
    problem "vga3d-plg said something else of wedge.plg: $(cat said.txt)"
for picture in backdrop.pcx sprites.pcx backdrop-3d.pcx; do
    [ -s "$picture" ] || problem "the commands made no $picture"
done
cmp -s <(tail -c 769 backdrop.pcx) <(tail -c 769 sprites.pcx) ||
    problem "sprites.pcx has another palette than backdrop.pcx"
cmp -s <(tail -c 768 backdrop-3d.pcx | od -An -tu1 -w3 | awk '{ print int($1 / 4), int($2 / 4), int($3 / 4) }') \
    standard.pal || problem "backdrop-3d.pcx has another palette than standard.pal"

printf '%s\n' '0 mouse 100 50' '5 screenshot here.png' '6 mouse 500 150' \
    '10 screenshot there.png' '11 tap esc' >moves.txt
if ! "$pictures" --headless --script moves.txt >out.txt 2>&1; then
    problem "the pictures program failed: $(cat out.txt)"
elif grep -q "Couldn't open\|Error with" out.txt; then
    problem "the pictures program could not load the pictures: $(cat out.txt)"
elif cmp -s here.png there.png; then
    problem "the sprite did not follow the mouse"
fi
exit "$failed"
