#!/usr/bin/env bash
# Checks that executables are hardened as the distribution's own packages are: relocations
# resolved at start and then read-only (BIND_NOW, GNU_RELRO), fortified library calls (__*_chk)
# and the stack protector. Prints one line a check; exits 1 when any fails.
#   tests/packaging/check-hardening.sh FILE...
set -uo pipefail
failures=0
check() { # description, command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
for f in "$@"; do
  name=$(basename "$f")
  dynamic=$(readelf -dW "$f" 2>&1)
  segments=$(readelf -lW "$f" 2>&1)
  symbols=$(readelf --dyn-syms -W "$f" 2>&1)
  check "$name: BIND_NOW" grep -Eq '\(BIND_NOW\)|\(FLAGS\)[[:space:]].*BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW([[:space:]]|$)' <<<"$dynamic"
  check "$name: GNU_RELRO" grep -q 'GNU_RELRO' <<<"$segments"
  check "$name: fortified calls" grep -Eq ' __[a-z0-9_]+_chk(@|[[:space:]]|$)' <<<"$symbols"
  check "$name: stack protector" grep -q ' __stack_chk_fail' <<<"$symbols"
done
[ "$failures" -eq 0 ]
