#!/usr/bin/env bash
# Fails when a source other than platform/vexa/VexaGdal.cpp calls
# GDALAllRegister: the registration must not run on two threads at once,
# so every caller goes through vexa::RegisterGdalDrivers (one guard for the
# whole process).
#
#   scripts/tests/one-gdal-registration.sh SOURCE_TREE
set -euo pipefail
root=${1:?usage: $0 SOURCE_TREE}
cd "$root"
found=$(grep -rnI --include='*.cpp' --include='*.h' 'GDALAllRegister *(' \
  platform vexawrap zyl navora Cobalt testing 2>/dev/null | grep -v '^platform/vexa/VexaGdal\.cpp:' || true)
if [ -n "$found" ]; then
  echo "GDALAllRegister called outside vexa::RegisterGdalDrivers:"
  echo "$found"
  exit 1
fi
