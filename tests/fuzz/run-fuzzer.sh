#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one libFuzzer target: every input in its regressions folder as a plain input first (each
# once made it crash), then fuzzing from its seed corpus for SECONDS. A new crash leaves its input
# in WORK/artifacts/; fix the fault and commit that input to the regressions folder.
# Usage: run-fuzzer.sh FUZZER SEEDS REGRESSIONS WORK SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 regressions=$3 work=$4 seconds=$5

if [ ! -x "$fuzzer" ]; then
  echo "no fuzzer at $fuzzer: the clang fuzz build (tests/fuzz) did not run or failed" >&2
  exit 1
fi
for folder in "$seeds" "$regressions"; do
  [ -d "$folder" ] || { echo "missing folder $folder" >&2; exit 1; }
done

mapfile -t cases < <(find "$regressions" -maxdepth 1 -type f ! -name '.*' | sort)
if [ ${#cases[@]} -gt 0 ]; then
  echo "== ${#cases[@]} regression input(s)"
  "$fuzzer" "${cases[@]}"
fi

# A fresh working corpus each run keeps the run bounded and the committed seeds untouched.
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
echo "== fuzzing for $seconds s"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
