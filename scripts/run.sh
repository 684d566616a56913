#!/usr/bin/env bash
# Starts the application on its embedded default database (or, in a build without the window,
# prints the default town's residential list).
set -euo pipefail
build=${1:-build}
if [ -x "$build/bin/varnel-dialum" ]; then
  unset QT_QPA_PLATFORM
  exec "$build/bin/varnel-dialum"
else
  exec "$build/bin/varnel-dialum-cli"
fi
