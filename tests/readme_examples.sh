#!/usr/bin/env bash
# Runs every example in README.md that starts one of our programs, as
# written, from a directory laid out like the source tree (build/default is
# the build tree under test): each must end with status 0, find its files,
# and save a picture that is not all black where it names one. An example
# for the window runs headless (the window tests try the window itself; in
# one, flight would wait for its question to be answered there), and one
# that runs until Esc gets --frames to end it.
set -euo pipefail
source_dir=$1
build_dir=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build"
ln -s "$build_dir" "$work/build/default"
ln -s "$source_dir/scripts" "$work/scripts"
ln -s "$source_dir/data" "$work/data"

mapfile -t examples < <(grep -E '^    (echo [^|]*\| )?build/default/demos/' "$source_dir/README.md")
if [ ${#examples[@]} -lt 5 ]; then
    echo "found only ${#examples[@]} examples in README.md"
    exit 1
fi

failed=0
for example in "${examples[@]}"; do
    command=${example#    }
    case "$command" in
        *--headless*) ;;
        *) command+=" --headless" ;;
    esac
    case "$command" in
        *--script* | *--frames*) ;;
        *) command+=" --frames 30" ;;
    esac
    echo "== $command"
    rm -f "$work"/*.png
    status=0
    (cd "$work" && timeout 120 bash -c "$command" </dev/null >"$work/out" 2>"$work/err") || status=$?
    problem=""
    if [ "$status" -ne 0 ]; then
        problem="ended with status $status"
    elif grep -q "Couldn't open" "$work/out" || grep -q "looked for" "$work/err"; then
        problem="did not find its files"
    fi
    for shot in $(grep -oE -- '--screenshot [0-9]+:[^ ]+' <<<"$command" | sed 's/.*://'); do
        if [ -z "$problem" ] && [ "$(identify -format '%[max]' "$work/$shot" 2>/dev/null || echo 0)" = 0 ]; then
            problem="saved no picture, or a black one, as $shot"
        fi
    done
    if [ -n "$problem" ]; then
        echo "   $problem"
        cat "$work/out" "$work/err"
        failed=1
    fi
done
exit "$failed"
