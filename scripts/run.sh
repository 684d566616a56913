#!/usr/bin/env bash
# Starts the application on its embedded default database (or, before the window is built, prints
# the default town's residential list).
set -euo pipefail
build=${1:-build}
if [ -x "$build/bin/varnel-dialum" ]; then
  unset QT_QPA_PLATFORM
  exec "$build/bin/varnel-dialum"
elif [ -x "$build/bin/varnel-dialum-cli" ]; then
  exec "$build/bin/varnel-dialum-cli"
else
  exec "$build/bin/dialum-db" query data/town-vdb flat
fi
