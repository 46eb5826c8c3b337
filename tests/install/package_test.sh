#!/usr/bin/env bash
# package_test.sh BUILD_DIR: builds the Debian package with CPack, checks its fields and contents with
# dpkg-deb, installs it with apt-get (which brings in its dependencies), starts /usr/bin/valdoria in a private
# X server, then removes and purges it and checks that none of its files are left. Needs root.
set -uo pipefail
build=$1
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=game_window.sh
. "$here/game_window.sh"
[ "$(id -u)" -eq 0 ] || { echo "package_test.sh installs a package: run it as root" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
GAME_LOG=$work/game.log
fail() { echo "FAIL: $*" >&2; exit 1; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"; }

known() {  # dpkg still knows the package: installed, half-installed or its configuration left
    local status
    status="$(dpkg-query -W -f='${Status}' valdoria 2>/dev/null)"
    [ -n "$status" ] && [[ $status != *not-installed ]]
}
if known; then
    echo "valdoria is installed already (left by an earlier run?): purging it first"
    apt_get purge -y valdoria >/dev/null || fail "cannot purge the valdoria package installed before"
fi

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/valdoria_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || fail "cpack wrote no valdoria_*.deb"
echo "built $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = valdoria ] || fail "package name is $(field Package)"
[ "$(field Section)" = games ] || fail "section is $(field Section)"
field Description | grep -q ';' && fail "the description is a broken-up list: $(field Description)"
depends="$(field Depends)"
for needed in libqt6widgets6 libfluidsynth libpulse0 libc6 "timgm6mb-soundfont | fluid-soundfont-gm | musescore-general-soundfont"; do
    grep -qF "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

files="$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\.||' | LC_ALL=C sort)"
expected="/usr/bin/valdoria
/usr/bin/valdoria-console
/usr/share/applications/valdoria.desktop
/usr/share/doc/valdoria/copyright"
for size in 16 32 48 64 128 256; do expected+=$'\n'"/usr/share/icons/hicolor/${size}x${size}/apps/valdoria.png"; done
expected+="
/usr/share/man/man6/valdoria-console.6.gz
/usr/share/man/man6/valdoria.6.gz
/usr/share/metainfo/example.valdoria.Valdoria.metainfo.xml
/usr/share/valdoria/Battle.mid
/usr/share/valdoria/VAVAZOVO.MID"
[ "$files" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "package contents differ:"$'\n'"$(diff <(LC_ALL=C sort <<<"$expected") - <<<"$files")"
dpkg-deb --contents "$deb" | awk '$2 != "root/root" {bad=1} END {exit bad}' || fail "files not owned by root"
dpkg-deb --extract "$deb" "$work/root"
for program in valdoria valdoria-console; do
    file "$work/root/usr/bin/$program" | grep -q ", stripped" || fail "$program in the package is not stripped"
done

apt_get install -y "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' valdoria)"
paths="$(music_paths /usr/bin/valdoria-console)"
[ "$paths" = $'/usr/share/valdoria/VAVAZOVO.MID\n/usr/share/valdoria/Battle.mid' ] ||
    fail "the installed console looks for the music elsewhere: $paths"
game_window_appears /usr/bin/valdoria || fail "/usr/bin/valdoria did not open its window"
echo "/usr/bin/valdoria opened its title window"

dpkg -r valdoria >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
left=""
while IFS= read -r f; do [ -e "$f" ] && left+=" $f"; done <<<"$files"
[ -d /usr/share/valdoria ] && left+=" /usr/share/valdoria/"
[ -d /usr/share/doc/valdoria ] && left+=" /usr/share/doc/valdoria/"
[ -z "$left" ] || fail "files left after dpkg -r:$left"
dpkg --purge valdoria >/dev/null 2>&1 || fail "dpkg --purge failed"
known && fail "valdoria is still known to dpkg after the purge"
echo "removed and purged: no files left"
