#!/usr/bin/env bash
# Sets up what the build and the tests need, builds, and runs every test with CTest.
# The unit and scenario tests, and 24 virtual hours of random play (valdoria-soak), run a second time in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=common.sh
. "$root/scripts/common.sh"
jobs="$(nproc)"

# shellcheck disable=SC2086
valdoria_install $VALDORIA_GAME_PACKAGES $VALDORIA_TEST_PACKAGES || exit 1

build() {  # build DIR [cmake options...]
    local dir=$1; shift
    # shellcheck disable=SC2046
    cmake -S "$root" -B "$dir" $(valdoria_generator) "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

status=0
build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVALDORIA_SANITIZE=ON -DVALDORIA_BENCH=OFF || exit 1

echo "== Unit and scenario tests and a day of random play under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -L 'unit|scenario|soak' --output-on-failure -j"$jobs") || status=1

echo "== All tests"
(cd "$root/build" && ctest --output-on-failure -j"$jobs") || status=1

# The Debian packages are built twice and compared, then installed into the system and removed again: only
# where that is allowed.
if [ "$(id -u)" -eq 0 ] && command -v dpkg >/dev/null; then
    echo "== The Debian packages: build twice and compare, lintian, install, start, remove"
    "$root/tests/install/package_test.sh" "$root" || status=1
else
    echo "== The Debian package test needs root: skipped"
fi
exit $status
