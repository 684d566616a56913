#!/usr/bin/env bash
# Runs one fuzz target for a given number of seconds, or for a fixed number of inputs (its seeds
# included), one process, and prints its figures:
#   fuzz/run-target.sh build-fuzz/bin/fuzz_archive 180
#   fuzz/run-target.sh build-fuzz/bin/fuzz_archive 180 300   (300 inputs, at most 180 s)
# A run of a fixed number of inputs reports slow inputs only when they hit the timeout, so that a
# loaded machine does not turn them into findings.
# The committed seeds (fuzz/corpus/<name>) are copied into a working corpus beside the build, so
# that what the fuzzer finds never lands in the repository by accident. A crash, a leak, a
# timeout or an exceeded memory cap leaves its input in <build>/findings/<name>/ and makes this
# script exit non-zero.
set -uo pipefail
binary=$1
seconds=${2:-180}
runs=${3:--1}
slow=10
if [ "$runs" != -1 ]; then slow=20; fi
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$binary")
name=${name#fuzz_}
build=$(cd "$(dirname "$binary")/.." && pwd)
corpus="$build/fuzz-corpus/$name"
findings="$build/findings/$name"
log="$build/fuzz-logs/$name.log"
mkdir -p "$corpus" "$findings" "$(dirname "$log")"
if [ -d "$here/corpus/$name" ]; then cp -n "$here/corpus/$name"/* "$corpus"/ 2>/dev/null || true; fi

case $name in
  archive | block) max_len=131072 ;;
  match) max_len=2048 ;;
  sheet_xlsx | sheet_ods) max_len=65536 ;;
  *) max_len=16384 ;;
esac

# The largest model pool is 70 MiB, a solid group at most 16 MiB: 2 GiB leaves a wide margin for
# the sanitizers. A sheet's readers keep to the sheet's budget (a real town takes 51 MB), so their
# cap is low enough that a sheet shaped to take gigabytes is a finding; the sanitizer's quarantine
# of freed memory is kept small for them, so that the cap measures what the readers hold.
memory_mb=2048
dict=$here/ctxf.dict
case $name in
  sheet_*)
    memory_mb=512
    dict=$here/sheets.dict
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
    ;;
esac

# An input that runs 20 s is a hang.
"$binary" "$corpus" -dict="$dict" -max_total_time="$seconds" -runs="$runs" -rss_limit_mb="$memory_mb" \
  -malloc_limit_mb="$memory_mb" -timeout=20 -report_slow_units="$slow" -max_len="$max_len" -print_final_stats=1 \
  -artifact_prefix="$findings/" >"$log" 2>&1
status=$?

execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
files=$(find "$findings" -type f | wc -l)
printf '%-10s %6ss  execs %-10s  execs/s %-7s  %-22s  corpus %-5s  findings %s  (exit %s)\n' \
  "$name" "$seconds" "${execs:-?}" "${speed:-?}" "${cov:-cov: ?}" \
  "$(find "$corpus" -type f | wc -l)" "$files" "$status"
if [ "$status" -ne 0 ] || [ "$files" -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -20
  exit 1
fi
