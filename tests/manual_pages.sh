#!/usr/bin/env bash
# Each manual page given renders with man -l without a warning, and says
# what a reader looks for: its name, section and version, the options, the
# keys, the files and the installed data folder.
# With --others first, the pages of the tools and of the examples: they
# render without a warning and have their name, their options and the
# pages they lead to.
set -euo pipefail
# man-db's sandbox cannot start in some containers; the pages are our own.
export MAN_DISABLE_SECCOMP=1
failed=0
expected_of_programs=("NAME" "--headless" "--frames N" "--dir DIR" "Keys:" "FILES" "SEE ALSO"
    "share/vga3d")
expected_of_others=("NAME" "SEE ALSO" "vga3d")
# Commands a page shows to be copied, each a line of its own there at any
# width (man fills the lines of one paragraph into one, so that on a wide
# terminal two commands would run together).
declare -A commands_of=(
    [vga3d-new]="cmake -S NAME -B NAME/build && cmake --build NAME/build
NAME/build/NAME --headless --frames 30"
)
others=no
if [ "${1:-}" = --others ]; then
    others=yes
    shift
fi
for page in "$@"; do
    name=$(basename "$page")
    section=${name##*.}
    name=${name%.*}
    upper=$(tr '[:lower:]' '[:upper:]' <<<"$name")
    errors=$(mktemp)
    text=$(MANWIDTH=80 man --warnings -l -P cat "$page" 2>"$errors" | col -b)
    if [ -s "$errors" ]; then
        echo "$page: man warns:"
        cat "$errors"
        failed=1
    fi
    rm -f "$errors"
    if [ "$others" = yes ]; then
        wanted=("${expected_of_others[@]}")
    else
        wanted=("${expected_of_programs[@]}")
    fi
    # The footer names the project and its version, as --version does.
    if ! tail -n 1 <<<"$text" | grep -qE '^vga3d [0-9]+\.[0-9]+\.[0-9]+'; then
        echo "$page: its footer names no vga3d version: $(tail -n 1 <<<"$text")"
        failed=1
    fi
    for expected in "$upper($section)" "$name - " "${wanted[@]}"; do
        if ! grep -qF -- "$expected" <<<"$text"; then
            echo "$page: no '$expected' in the page as man shows it"
            failed=1
        fi
    done
    if [ -n "${commands_of[$name]:-}" ]; then
        lines=$(MANWIDTH=200 man -l -P cat "$page" 2>/dev/null | col -b |
            sed 's/^[[:space:]]*//; s/[[:space:]]*$//; s/[[:space:]][[:space:]]*/ /g')
        while IFS= read -r command; do
            if ! grep -qxF -- "$command" <<<"$lines"; then
                echo "$page: '$command' is not a line of its own in the page as man shows it"
                failed=1
            fi
        done <<<"${commands_of[$name]}"
    fi
done
exit "$failed"
