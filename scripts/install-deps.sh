#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Ostinel need.
# Only missing packages are installed; as a normal user it asks sudo for that.
set -euo pipefail

packages=(
    # Toolchain; patch mends JUCE's VST3 wrapper at configure time (cmake/PatchedJuceModules.cmake)
    g++ make cmake pkg-config ccache patch
    # JUCE 7 from Debian, and the system libraries its Linux build compiles against.
    # The product's HTTPS requests go through JUCE's curl support (JUCE_USE_CURL=1).
    # The GnuTLS flavour is the one juce-modules-source depends on; any other curl
    # development package would make apt remove it.
    juce-modules-source libcurl4-gnutls-dev
    libasound2-dev
    libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgl1-mesa-dev
    libpng-dev libjpeg-dev zlib1g-dev
    # Tests and benchmarks; the sanitizer runtimes of the state fuzz tests' ASan build
    libgtest-dev libbenchmark-dev libasan8 libubsan1
    # Building and checking the Ostinel Mono font (scripts/make-ostinel-mono.py)
    python3-fonttools
    # The MIDI fuzz target: clang with libFuzzer and the sanitizer runtimes
    clang libclang-rt-14-dev
    # A virtual display for the tests that load the plug-in
    xvfb xauth
    # The scripted sessions of the standalone app (tests/session): xdotool drives the
    # window, ImageMagick's import, compare, identify and convert take and check screenshots
    xdotool imagemagick
    # The update check's tests: a local HTTPS server and the certificates they make
    python3 openssl
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "All Debian packages Ostinel needs are installed."
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
