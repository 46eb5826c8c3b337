#!/usr/bin/env bash
# package_test.sh SOURCE_DIR: the Debian packages as a packager and a player meet them. Needs root.
#  1. Two clean copies of the sources, made at different times in folders of different names, are each built with
#     dpkg-buildpackage -us -uc (the source package and the binary ones): every .deb of the two builds is the same
#     byte for byte (cmp).
#  2. lintian --pedantic finds nothing in the source package nor the binary ones (the overrides in debian/ aside).
#  3. The packages' fields and files: the game in /usr/games, its music in /usr/share/games/valdoria, the
#     console in valdoria-tools, and the player's package free of Qt's test library.
#  4. apt-get installs them (bringing in their dependencies); the installed console finds the music, the installed
#     game opens its window in a private X server; removing and purging leaves no file behind.
# The time each build takes is printed.
set -uo pipefail
source_dir="$(cd "${1:?usage: package_test.sh SOURCE_DIR}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=game_window.sh
. "$here/game_window.sh"
[ "$(id -u)" -eq 0 ] || { echo "package_test.sh installs packages: run it as root" >&2; exit 2; }
work="$(mktemp -d)"
GAME_LOG=$work/game.log
fail() { echo "FAIL: $*" >&2; exit 1; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"; }
packages=(valdoria valdoria-tools)

known() {  # dpkg still knows the package: installed, half-installed or its configuration left
    local status
    status="$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)"
    [ -n "$status" ] && [[ $status != *not-installed ]]
}
# Whatever happens, the machine is left without the packages: other tests must not run an installed game by mistake.
cleanup() {
    cd / || true
    for package in "${packages[@]}"; do known "$package" && dpkg --purge "$package" >/dev/null 2>&1; done
    rm -rf "$work"
}
trap cleanup EXIT
for package in "${packages[@]}"; do
    if known "$package"; then
        echo "$package is installed already (left by an earlier run?): purging it first"
        apt_get purge -y "$package" >/dev/null || fail "cannot purge the $package package installed before"
    fi
done

# build FOLDER: a clean copy of the sources (what git tracks, and new files it does not ignore) in FOLDER/SOURCE,
# its files dated now, built there.
build() {
    local folder=$1 copy=$1/$2 start
    mkdir -p "$copy"
    (cd "$source_dir" && git ls-files -z -co --exclude-standard | tar --null -cf - -T -) | tar -xmf - -C "$copy" ||
        fail "cannot copy the sources into $copy"
    start=$(date +%s)
    (cd "$copy" && dpkg-buildpackage -us -uc >"$folder/build.log" 2>&1) ||
        { tail -n 60 "$folder/build.log" >&2; fail "dpkg-buildpackage failed in $copy"; }
    echo "measured: dpkg-buildpackage in $copy took $(( $(date +%s) - start )) s"
}
build "$work/first" valdoria
sleep 2  # a later second for every file of the second copy
build "$work/second-build" valdoria-sources

cd "$work/first" || fail "no first build"
debs=(*.deb)
[ ${#debs[@]} -ge 2 ] || fail "the build wrote no packages"
for deb in "${debs[@]}"; do
    cmp "$deb" "$work/second-build/$deb" ||
        fail "$deb differs between two builds of the same sources:"$'\n'"$(diff <(dpkg-deb -c "$deb") \
            <(dpkg-deb -c "$work/second-build/$deb"))"
done
echo "the two builds gave the same packages: ${debs[*]}"

lintian --pedantic --fail-on error,warning,info,pedantic valdoria_*.changes >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian found something"; }
echo "lintian --pedantic: nothing found"

game_deb="$(ls valdoria_*.deb)" tools_deb="$(ls valdoria-tools_*.deb)"
field() { dpkg-deb --field "$1" "$2"; }
[ "$(field "$game_deb" Section)" = games ] || fail "the game's section is $(field "$game_deb" Section)"
depends="$(field "$game_deb" Depends)"
for needed in libqt6widgets6 libfluidsynth libpulse0 libc6 "timgm6mb-soundfont | fluid-soundfont-gm | musescore-general-soundfont"; do
    grep -qF "$needed" <<<"$depends" || fail "the game's Depends lacks $needed: $depends"
done
grep -q libqt6test <<<"$depends" && fail "the player's package pulls in Qt's test library: $depends"
grep -qF "valdoria (= $(field "$game_deb" Version))" <<<"$(field "$tools_deb" Depends)" ||
    fail "valdoria-tools does not depend on its own version of the game: $(field "$tools_deb" Depends)"
grep -q '^fonts-liberation (= ' <<<"$(field "$game_deb" Built-Using)" ||
    fail "the game does not name the fonts it carries in Built-Using"

files_of() { dpkg-deb --contents "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\.||' | LC_ALL=C sort; }
expected="/usr/games/valdoria
/usr/share/applications/org.example.valdoria.valdoria.desktop
/usr/share/doc/valdoria/changelog.gz
/usr/share/doc/valdoria/copyright
/usr/share/games/valdoria/Battle.mid
/usr/share/games/valdoria/VAVAZOVO.MID
/usr/share/lintian/overrides/valdoria
/usr/share/man/man6/valdoria.6.gz
/usr/share/metainfo/org.example.valdoria.valdoria.metainfo.xml"
for size in 16 32 48 64 128 256; do expected+=$'\n'"/usr/share/icons/hicolor/${size}x${size}/apps/valdoria.png"; done
[ "$(files_of "$game_deb")" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "the game's files differ:"$'\n'"$(diff <(LC_ALL=C sort <<<"$expected") <(files_of "$game_deb"))"
expected="/usr/games/valdoria-console
/usr/share/doc/valdoria-tools/changelog.gz
/usr/share/doc/valdoria-tools/copyright
/usr/share/lintian/overrides/valdoria-tools
/usr/share/man/man6/valdoria-console.6.gz"
[ "$(files_of "$tools_deb")" = "$expected" ] ||
    fail "the console's files differ:"$'\n'"$(diff <(echo "$expected") <(files_of "$tools_deb"))"

apt_get install -y "./$game_deb" "./$tools_deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}; ' "${packages[@]}")"
paths="$(music_paths /usr/games/valdoria-console)"
[ "$paths" = $'/usr/share/games/valdoria/VAVAZOVO.MID\n/usr/share/games/valdoria/Battle.mid' ] ||
    fail "the installed console looks for the music elsewhere: $paths"
game_window_appears /usr/games/valdoria || fail "/usr/games/valdoria did not open its window"
echo "/usr/games/valdoria opened its title window"

all_files="$(files_of "$game_deb"; files_of "$tools_deb")"
dpkg -r "${packages[@]}" >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
left=""
while IFS= read -r f; do [ -e "$f" ] && left+=" $f"; done <<<"$all_files"
for folder in /usr/share/games/valdoria /usr/share/doc/valdoria /usr/share/doc/valdoria-tools; do
    [ -d "$folder" ] && left+=" $folder/"
done
[ -z "$left" ] || fail "files left after dpkg -r:$left"
dpkg --purge "${packages[@]}" >/dev/null 2>&1 || fail "dpkg --purge failed"
for package in "${packages[@]}"; do known "$package" && fail "$package is still known to dpkg after the purge"; done
echo "removed and purged: no files left"
