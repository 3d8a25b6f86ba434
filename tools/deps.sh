#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present.  As root it installs
# what is missing; otherwise it prints the one apt-get line needed and fails.
#   tools/deps.sh [extra-package ...]
set -eu
pkgs="g++ cmake make libgtest-dev libgmock-dev libgmp-dev libpari-dev pari-gp help2man parallel pkg-config python3-dev pybind11-dev python3-pybind11 $*"
missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $missing
else
  echo "missing Debian packages; run as root:"
  echo "  apt-get install -y$missing"
  exit 1
fi
