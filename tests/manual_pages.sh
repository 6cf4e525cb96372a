#!/usr/bin/env bash
# Each manual page given renders with man -l without a warning, and says
# what a reader looks for: its name and section, the options, the keys,
# the files and the installed data folder.
set -euo pipefail
# man-db's sandbox cannot start in some containers; the pages are our own.
export MAN_DISABLE_SECCOMP=1
failed=0
for page in "$@"; do
    name=$(basename "$page" .6)
    upper=$(tr '[:lower:]' '[:upper:]' <<<"$name")
    errors=$(mktemp)
    text=$(MANWIDTH=80 man --warnings -l -P cat "$page" 2>"$errors" | col -b)
    if [ -s "$errors" ]; then
        echo "$page: man warns:"
        cat "$errors"
        failed=1
    fi
    rm -f "$errors"
    for expected in "$upper(6)" "NAME" "$name - " "--headless" "--frames N" "--dir DIR" \
        "Keys:" "FILES" "SEE ALSO" "share/vga3d"; do
        if ! grep -qF -- "$expected" <<<"$text"; then
            echo "$page: no '$expected' in the page as man shows it"
            failed=1
        fi
    done
done
exit "$failed"
