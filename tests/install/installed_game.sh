#!/usr/bin/env bash
# installed_game.sh BUILD_DIR: installs the build into a temporary prefix and checks what is installed, that
# the installed console finds the music in PREFIX/share/valdoria from another working folder (also once the
# prefix has moved), and that the installed game opens its window in a private X server.
set -uo pipefail
build=$1
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=game_window.sh
. "$here/game_window.sh"
work="$(realpath "$(mktemp -d)")"
trap 'rm -rf "$work"' EXIT
GAME_LOG=$work/game.log
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

expected="bin/valdoria
bin/valdoria-console
share/applications/org.example.valdoria.valdoria.desktop
share/doc/valdoria/copyright"
for size in 16 32 48 64 128 256; do expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/valdoria.png"; done
expected+="
share/man/man6/valdoria-console.6.gz
share/man/man6/valdoria.6.gz
share/metainfo/org.example.valdoria.valdoria.metainfo.xml
share/valdoria/Battle.mid
share/valdoria/VAVAZOVO.MID"
installed="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
[ "$installed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "installed files differ from the expected ones:"$'\n'"$(diff <(LC_ALL=C sort <<<"$expected") - <<<"$installed")"
for size in 16 32 48 64 128 256; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/valdoria.png" | grep -q "PNG image data, $size x $size," ||
        fail "the ${size} px icon is not a $size x $size PNG"
done
for page in valdoria valdoria-console; do
    grep -q "^\.SH SYNOPSIS" <<<"$(zcat "$prefix/share/man/man6/$page.6.gz")" || fail "the man page of $page is unreadable"
done
[ -s "$prefix/share/valdoria/VAVAZOVO.MID" ] && [ -s "$prefix/share/valdoria/Battle.mid" ] || fail "the music is empty"

# The metadata against the installed tree: its desktop entry, icons and screenshots found together.
DESTDIR="$work/tree" cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install with DESTDIR failed"
appstreamcli validate-tree --no-net "$work/tree" >"$work/validate.log" 2>&1 ||
    fail "the installed tree does not validate: $(cat "$work/validate.log")"

paths="$(music_paths "$prefix/bin/valdoria-console")"
[ "$paths" = "$prefix/share/valdoria/VAVAZOVO.MID"$'\n'"$prefix/share/valdoria/Battle.mid" ] ||
    fail "the installed console's music is not in the prefix: $paths"

mv "$prefix" "$work/moved"
paths="$(music_paths "$work/moved/bin/valdoria-console")"
[ "$paths" = "$work/moved/share/valdoria/VAVAZOVO.MID"$'\n'"$work/moved/share/valdoria/Battle.mid" ] ||
    fail "after moving the prefix the music is looked for elsewhere: $paths"

game_window_appears "$work/moved/bin/valdoria" || fail "the installed game did not start"
echo "installed game: files, music paths from /, moved prefix and title window all right"
