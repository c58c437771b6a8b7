#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a set time, starting from its seed corpus
# (tests/fuzz/data/<family>, never written) and a work corpus beside the build. At lowest
# priority, a few targets at a time, so that others sharing the machine keep their cores.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS_PER_TARGET TARGETS_AT_ONCE [FAMILY...]
# Prints executions and findings per target; fails when any target found something.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-600}
parallel=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
families=(records settings device_ini language menu json)
[ $# -gt 3 ] && families=("${@:4}")
mkdir -p "$build/fuzz-corpus" "$build/fuzz-findings" "$build/fuzz-logs"

run_one() {
    local family=$1
    local corpus="$build/fuzz-corpus/$family"
    mkdir -p "$corpus"
    local status=0
    # Leaks are left to make sanitize, which replays the corpus with Qt's known leaks suppressed;
    # here one report of Qt's caches would end the run.
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        nice -n 19 "$build/bin/fuzz_$family" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-findings/$family-" \
        "$corpus" "$root/tests/fuzz/data/$family" >"$build/fuzz-logs/$family.log" 2>&1 || status=$?
    local runs
    runs=$(grep -m1 '^stat::number_of_executed_units' "$build/fuzz-logs/$family.log" |
           awk '{print $2}')
    local found
    found=$(find "$build/fuzz-findings" -name "$family-*" | wc -l)
    echo "$family: ${runs:-?} executions in ${seconds}s, $found findings, exit $status"
    [ "$status" -eq 0 ] && [ "$found" -eq 0 ]
}
export -f run_one
export build seconds root
printf '%s\n' "${families[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'
