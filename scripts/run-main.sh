#!/usr/bin/env bash
# Sets up, builds, and runs the host driver. Without arguments it shows the
# modules' frame; with arguments it runs `zrhost ARGS...`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
if [ $# -eq 0 ]; then
  exec "$root/build/host/zrhost" demo
fi
exec "$root/build/host/zrhost" "$@"
