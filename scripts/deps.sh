#!/bin/sh
# Installs the Debian packages the game and its tests need, when any is missing.
set -e

packages="g++ cmake make pkg-config gettext libncurses-dev libglib2.0-dev nlohmann-json3-dev zlib1g-dev"
if [ "${1:-}" = "--tests" ]; then
    packages="$packages libgtest-dev libgmock-dev libbenchmark-dev tmux groff-base"
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
