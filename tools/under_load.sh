#!/usr/bin/env bash
# Runs a command again and again while busy processes load every core, and stops at the
# first failure: for tests that must give the same answer on a loaded machine.
#   tools/under_load.sh [-n RUNS] [-b BUSY] -- COMMAND [ARGS...]
# Defaults: 20 runs, three busy processes a core.
set -u
runs=20
busy=$(( $(nproc) * 3 ))
while [ $# -gt 0 ]; do
    case "$1" in
        -n) runs="$2"; shift 2 ;;
        -b) busy="$2"; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-n RUNS] [-b BUSY] -- COMMAND [ARGS...]" >&2; exit 2; }

pids=()
stop() { [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null; }
trap stop EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$busy"); do
    ( trap - INT TERM; while :; do :; done ) &
    pids+=($!)
done
echo "under_load: $busy busy processes on $(nproc) cores, $runs runs of: $*"
t0=$SECONDS
for i in $(seq "$runs"); do
    s=$SECONDS
    if ! "$@"; then
        echo "under_load: run $i of $runs FAILED after $((SECONDS - s)) s"
        exit 1
    fi
    echo "under_load: run $i of $runs passed ($((SECONDS - s)) s)"
done
echo "under_load: $runs of $runs runs passed in $((SECONDS - t0)) s"
