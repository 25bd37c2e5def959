#!/usr/bin/env bash
# Builds the project and prints how long Pixhaul.exe takes from its start to a painted start screen
# and from a close request to its end, against the fixture site, under Wine on a virtual display.
# BUILD_DIR picks the build folder (default: build/).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/prepare.sh"

PIXHAUL_SOURCE_DIR="$ROOT" PIXHAUL_BINARY_DIR="$BUILD_DIR" \
  xvfb-run -a -s "-screen 0 1280x1024x24" wine "$BUILD_DIR/tests/bench/ProgramLifeBench.exe"
# The next benchmark's display is another one: let this one's Wine processes end with it.
wineserver -w
