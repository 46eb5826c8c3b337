#!/bin/sh
# valdoria-soak under a locale whose decimal mark is a comma (German, generated here into a private folder): its
# figures keep a decimal point, and it reads --hours with one, in both modes. Skipped (77) where the locale's
# sources (Debian's "locales") are not installed.
# usage: decimal_point.sh SOAK
soak=$1
fail() { echo "$1"; exit 1; }
[ -f /usr/share/i18n/locales/de_DE ] && command -v localedef >/dev/null || { echo "no locale sources"; exit 77; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
localedef -i de_DE -f UTF-8 "$tmp/de_DE.UTF-8" 2>/dev/null
[ -d "$tmp/de_DE.UTF-8" ] || fail "localedef made no de_DE.UTF-8"
export LOCPATH="$tmp" LC_ALL=de_DE.UTF-8
[ "$(locale decimal_point 2>/dev/null)" = "," ] || fail "the generated locale has no decimal comma"

for flags in "" --desktop; do
  out=$(XDG_RUNTIME_DIR="$tmp" "$soak" $flags --hours 0.01 --seed 3 --out "$tmp" 2>&1); status=$?
  [ "$status" -eq 0 ] || fail "${flags:-headless}: exit status $status: $out"
  case $out in
    "seed 3: 0.01 virtual hours, "*) ;;
    *) fail "${flags:-headless}: got: $out" ;;
  esac
  # Every figure with a fraction has its decimal point: "5.0 s", never "5,0 s".
  printf '%s\n' "$out" | grep -q '[0-9],[0-9]' && fail "${flags:-headless}: a decimal comma in: $out"
  printf '%s\n' "$out" | grep -Eq '^total: 0\.01 virtual hours, .*, [0-9]+\.[0-9] s$' ||
    fail "${flags:-headless}: no total line with a decimal point in: $out"
  # A comma is no decimal mark on the command line either, whatever the locale.
  "$soak" $flags --hours 0,01 --out "$tmp" >/dev/null 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "${flags:-headless}: --hours 0,01: exit status $status, expected 2"
done
echo ok
