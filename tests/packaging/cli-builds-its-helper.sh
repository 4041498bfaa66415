#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Building the target velmoro-cli builds velmoro-cli-net too, which whois, check and find run: a
# velmoro-cli built alone would fail them with 127.
# Usage: cli-builds-its-helper.sh NINJA BUILD_DIR
set -euo pipefail
ninja=$1
build=$2

# Every command that building the target needs, from scratch, its dependencies' included.
commands=$("$ninja" -C "$build" -t commands velmoro-cli)
if ! grep -Eq -- '-o ([^ ]*/)?velmoro-cli-net( |$)' <<<"$commands"; then
  echo "building velmoro-cli does not build velmoro-cli-net"
  exit 1
fi
