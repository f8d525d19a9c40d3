# What the scripts share. Sourcing this file moves to the repository's root and makes every failure fatal.
# shellcheck shell=bash

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

JOBS=${JOBS:-$(nproc)}

die() {
    echo "$0: $*" >&2
    exit 1
}

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# install_packages PACKAGE...: installs the Debian packages that are missing. Other systems are on their own.
install_packages() {
    command -v dpkg-query >/dev/null || return 0
    local package missing=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0

    echo "Installing ${missing[*]}"
    # One unreachable repository need not stop an installation from the others.
    as_root apt-get update -qq || true
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -qq --no-install-recommends "${missing[@]}"
}

# fetch_debian_source PACKAGE FOLDER: unpacks a source package into a folder that is not there yet. It uses
# private copies of this machine's repository lists, so it needs no root and changes no setting.
fetch_debian_source() {
    local package=$1 folder=$2 work=$PWD/$2.download list
    [[ ! -d $folder ]] || return 0
    install_packages dpkg-dev

    rm -rf "$work"
    mkdir -p "$work"/{sources,lists/partial,cache}
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.{list,sources}; do
        [[ -f $list ]] || continue
        sed -E '/^deb-src\s/d; s/^deb\s/deb-src /; s/^Types:.*/Types: deb-src/' "$list" >"$work/sources/${list##*/}"
    done
    local apt=(apt-get -qq -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/sources"
        -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=$(id -un)")
    "${apt[@]}" update || true
    (cd "$work" && "${apt[@]}" source "$package")
    mv "$work/$package"-*/ "$folder"
    rm -rf "$work"
}

# configure_preset PRESET: installs what a CMake preset needs and sets up build/PRESET.
configure_preset() {
    # ffmpeg makes the simulated device's clip.
    install_packages cmake ninja-build ffmpeg
    if [[ $1 == windows ]]; then
        install_packages g++-mingw-w64-x86-64-posix googletest
        fetch_debian_source libjsoncpp build/windows/jsoncpp
    else
        install_packages g++ libgmock-dev libgtest-dev libjsoncpp-dev
    fi
    cmake --preset "$1" --log-level=WARNING >/dev/null
}

# build_preset PRESET [TARGET...]: builds the targets, or everything, in build/PRESET.
build_preset() {
    configure_preset "$1"
    cmake --build --preset "$1" --parallel "$JOBS" ${2:+--target "${@:2}"}
}

# start_simulator COMMAND...: starts the simulated device and sets SIMULATOR_PORT. The device reads a pipe from
# this script, so it ends with the script, however that ends.
start_simulator() {
    coproc SIMULATOR { "$@"; }
    IFS=$' \r' read -r SIMULATOR_PORT <&"${SIMULATOR[0]}" || die "the simulated device did not start"
    export SIMULATOR_PORT
}

stop_simulator() {
    local process=$SIMULATOR_PID input=${SIMULATOR[1]}
    exec {input}>&-
    wait "$process"
}
