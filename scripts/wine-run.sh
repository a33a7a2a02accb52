#!/usr/bin/env bash
# Runs one Windows program under the project's Wine prefix (CMake's cross-compiling emulator).
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wine_prefix_ready
exec wine "$@"
