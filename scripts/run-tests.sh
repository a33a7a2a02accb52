#!/usr/bin/env bash
# Runs the whole test suite under Wine, on Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

end_wine_on_exit

ensure_display
wine_prefix_ready
wine_start

# One test program at a time: windows of parallel programs would take the focus from each other.
ctest --test-dir "$BUILD_DIR" --output-on-failure "$@"
