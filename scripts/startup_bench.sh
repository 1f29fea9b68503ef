#!/usr/bin/env bash
# Start-up time (launch to window mapped) and memory of gjj beside an empty Qt 6 window, under a
# private Xvfb display. Usage: scripts/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
display=:91
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display

# Prints "<median ms to window> <median RSS KiB once shown>" for one program and window name.
measure() {
  local program=$1 name=$2 times=() rss=()
  for ((i = 0; i < runs; i++)); do
    local start end pid
    start=$(date +%s%N)
    "$program" >/dev/null 2>&1 &
    pid=$!
    # Poll finely: xdotool's own --sync waits in half-second steps.
    until xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    sleep 0.5
    times+=($(((end - start) / 1000000)))
    rss+=("$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
  local mid=$((runs / 2))
  echo "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$((mid + 1))p")" \
    "$(printf '%s\n' "${rss[@]}" | sort -n | sed -n "$((mid + 1))p")"
}

read -r base_ms base_kib < <(measure "$build/bench/ui/gjj_minimal_window" minimal)
read -r gjj_ms gjj_kib < <(measure "$build/app/gjj" Brenholt)
printf '%-22s %10s %12s\n' program "start ms" "RSS MiB"
printf '%-22s %10d %12.1f\n' "empty Qt 6 window" "$base_ms" "$(echo "$base_kib / 1024" | bc -l)"
printf '%-22s %10d %12.1f\n' gjj "$gjj_ms" "$(echo "$gjj_kib / 1024" | bc -l)"
printf 'ratio (gjj / empty window): start %.2f, memory %.2f\n' \
  "$(echo "$gjj_ms / $base_ms" | bc -l)" "$(echo "$gjj_kib / $base_kib" | bc -l)"
