#!/bin/sh
# Lists the functions of src/ (or of the files and folders given) that run over MAX lines (default 60), from the
# line of their name to their closing brace, longest first; exit status 1 when there is any.
#   scripts/long_functions.sh [--max N] [PATH ...]
# Needs Universal Ctags (Debian: universal-ctags).
set -eu
max=60
if [ "${1-}" = "--max" ]; then max=$2; shift 2; fi
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- src
if ! ctags --version 2>/dev/null | grep -q "Universal Ctags"; then
    echo "long_functions.sh: needs Universal Ctags (apt-get install universal-ctags)" >&2
    exit 2
fi
long=$(ctags -R --languages=C++ --kinds-C++=f --fields=+ne -x --_xformat='%{input}:%{line}:%{end}:%N' "$@" |
    awk -F: -v max="$max" '$3 != "" && $3 - $2 + 1 > max { printf "%4d %s:%s %s\n", $3 - $2 + 1, $1, $2, $4 }' |
    sort -rn)
[ -z "$long" ] && exit 0
printf '%s\n' "$long"
exit 1
