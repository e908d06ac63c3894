#!/usr/bin/env bash
# Builds Linarka and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target linarka
exec build/dev/linarka
