#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file, build file and script names its licence in its first three lines (the Debian
# copyright file says it in its own format).
# Usage: licence-identifiers.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
missing=0
while IFS= read -r file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "no SPDX-License-Identifier: $file"
    missing=$((missing + 1))
  fi
done < <(git ls-files | grep -E '\.(cpp|h|txt|cmake|sh|py|ui|supp|in|bash)$|^(run|test|\.ci/run|scripts/[a-z-]+)$' \
           | grep -vE '^tests/fuzz/(corpus|regressions)/|^packaging/copyright.in$')
[ "$missing" -eq 0 ]
