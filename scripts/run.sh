#!/usr/bin/env bash
# Installs what is missing, builds, and starts Plenvia.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLENVIA_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$build/bin/plenvia" "$@"
