#!/usr/bin/env bash
# Prints how many compile jobs or test processes this machine holds side by
# side: one per core this process may run on (as nproc counts them) and
# EXTRA more (default 0), and no more than the memory available now holds
# at PER_JOB_MB each (default 2048: a batch of a unity build under the
# sanitizers peaks near that), so that a small machine does not swap. At
# least 1.
#   scripts/jobs.sh [PER_JOB_MB [EXTRA]]
set -euo pipefail
per_job=${1:-2048}
cores=$(( $(nproc) + ${2:-0} ))
available=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo)
by_memory=$(( available / per_job ))
jobs=$(( by_memory < cores ? by_memory : cores ))
echo $(( jobs > 0 ? jobs : 1 ))
