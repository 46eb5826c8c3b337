#!/usr/bin/env bash
# Sets up what the game needs, builds a Release build and starts the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

# shellcheck disable=SC2086
valdoria_install $VALDORIA_GAME_PACKAGES $VALDORIA_TEST_PACKAGES
# shellcheck disable=SC2046
cmake -S "$root" -B "$root/build-release" $(valdoria_generator) -DCMAKE_BUILD_TYPE=Release -DVALDORIA_BENCH=OFF >/dev/null
cmake --build "$root/build-release" --target valdoria valdoria_music -j"$(nproc)"
exec "$root/build-release/bin/valdoria" "$@"
