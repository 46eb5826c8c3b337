# Shared by run.sh and test.sh: installs the Debian packages the game needs when they are missing.
# shellcheck shell=bash

# Packages to build and run the game (compiler, CMake, Qt 6 Widgets, FluidSynth, a General MIDI SoundFont, fonts,
# SDL for game controllers, fontconfig).
VALDORIA_GAME_PACKAGES="g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev libfluidsynth-dev
  libpulse-dev timgm6mb-soundfont fonts-liberation libsdl2-dev libfontconfig-dev"
# What the tests need on top: the desktop files' validators and the man pages' (mandoc), a private X server with
# the desktops' window managers (and a Wayland compositor with Qt's Wayland platform and XWayland) and the tools
# that work them, a nested X server that RandR can resize, a sound server to play into, an SF3 SoundFont (the
# music test also plays with it alone), what the Debian packages' build and checks use (git makes their clean copy
# of the sources), the locales' sources (a test makes a locale with a decimal comma from them), Python for the art
# script's check, a screen reader's accessibility bus with Python's AT-SPI client library, and the X DAMAGE
# extension's library for the launch benchmark's clock.
VALDORIA_TEST_PACKAGES="libgtest-dev libbenchmark-dev desktop-file-utils appstream mandoc xvfb openbox xdotool
  x11-utils wmctrl xfwm4 kwin-x11 mutter weston qt6-wayland xwayland dbus-x11 xserver-xephyr x11-xserver-utils
  pulseaudio pulseaudio-utils musescore-general-soundfont dpkg-dev build-essential debhelper lintian git file
  locales python3 at-spi2-core python3-gi gir1.2-atspi-2.0 libxcb-damage0-dev"

valdoria_install() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; return 1; }
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get install -y "${missing[@]}" >/dev/null 2>&1 || {
        $sudo apt-get update >/dev/null && $sudo apt-get install -y "${missing[@]}" >/dev/null
    } || { echo "Could not install: ${missing[*]}" >&2; return 1; }
}

valdoria_generator() {
    if command -v ninja >/dev/null; then echo "-G Ninja"; fi
}
