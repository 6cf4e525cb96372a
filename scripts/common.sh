# Shared by the scripts: the project's root and installing what is missing.
# Sourced, not run.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Installs the packages of the lists named (files of scripts/: packages for
# building and running, test-packages for the tests; both when none is
# named) that are not there yet: with apt-get when run as root, else says
# which command would.
install_missing() {
    [ $# -gt 0 ] || set -- packages test-packages
    local missing=()
    local list package
    for list in "$@"; do
        while read -r package; do
            case "$package" in '' | '#'*) continue ;; esac
            if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
                missing+=("$package")
            fi
        done <"$root/scripts/$list"
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update
        apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "These packages are missing; install them first with:" >&2
        echo "    sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}
