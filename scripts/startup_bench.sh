#!/usr/bin/env bash
# Start-up time (launch to window mapped) and memory of gjj beside the smallest Qt 6 window with
# Chinese text (bench/ui/minimal_window.cpp), under a private Xvfb display. Usage: scripts/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
# A display of its own (-displayfd picks a free number), so runs beside other X users don't clash.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 2>/dev/null)
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
read -r -t 10 display_number <&3 || { echo "startup_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_number

# Prints "<median ms to window> <median RSS KiB once shown>" for one program and window name. A
# launch that dies or shows no window within 10 s is left out (and said), never waited for.
measure() {
  local program=$1 name=$2 times=() rss=()
  for ((i = 0; i < runs; i++)); do
    local start end pid shown=0
    start=$(date +%s%N)
    "$program" >/dev/null 2>&1 &
    pid=$!
    # Poll finely: xdotool's own --sync waits in half-second steps.
    while kill -0 "$pid" 2>/dev/null && (($(date +%s%N) - start < 10000000000)); do
      if xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; then shown=1; break; fi
      sleep 0.005
    done
    end=$(date +%s%N)
    if ((shown)); then
      sleep 0.5
      times+=($(((end - start) / 1000000)))
      rss+=("$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")")
    else
      echo "startup_bench: $program showed no window, run left out" >&2
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  ((${#times[@]})) || { echo "startup_bench: $program never showed its window" >&2; return 1; }
  local mid=$((${#times[@]} / 2))
  echo "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$((mid + 1))p")" \
    "$(printf '%s\n' "${rss[@]}" | sort -n | sed -n "$((mid + 1))p")"
}

read -r base_ms base_kib < <(measure "$build/bench/ui/gjj_minimal_window" minimal)
read -r gjj_ms gjj_kib < <(measure "$build/app/gjj" Brenholt)
printf '%-22s %10s %12s\n' program "start ms" "RSS MiB"
printf '%-22s %10d %12.1f\n' "bare Qt 6 window" "$base_ms" "$(echo "$base_kib / 1024" | bc -l)"
printf '%-22s %10d %12.1f\n' gjj "$gjj_ms" "$(echo "$gjj_kib / 1024" | bc -l)"
printf 'ratio (gjj / bare window): start %.2f, memory %.2f\n' \
  "$(echo "$gjj_ms / $base_ms" | bc -l)" "$(echo "$gjj_kib / $base_kib" | bc -l)"
