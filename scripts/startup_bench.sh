#!/usr/bin/env bash
# Start-up time (launch to window mapped) and memory (RSS one second after the window) of gjj
# beside its floor, a Qt 6 window with what gjj's first window shows (bench/ui/floor_window.cpp),
# and the bare Qt 6 window with a Chinese label (bench/ui/minimal_window.cpp), launched in turn in
# one private Xvfb display. Also counts the launches in which gjj had libcurl or a TLS library
# mapped: the network belongs to its helper process.
# Usage: scripts/startup_bench.sh [BUILD_DIR] [RUNS]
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

network_libs='libcurl|libssl|libcrypto|libgnutls|libnettle|libgssapi|libldap|libssh'

# One launch: prints "<ms to window> <RSS KiB one second later> <network libraries mapped>", or
# nothing when the program dies or shows no window within 10 s (said, never waited for).
launch() {
  local program=$1 name=$2 start end pid shown=0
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
    sleep 1
    echo "$(((end - start) / 1000000))" "$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")" \
      "$(grep -cE "$network_libs" "/proc/$pid/maps" || true)"
  else
    echo "startup_bench: $program showed no window, run left out" >&2
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{v[NR] = $1} END {print NR ? v[int(NR / 2) + 1] : 0}'; }

declare -A times rss
tls_runs=0
programs=(bare floor gjj)
declare -A path=([bare]=$build/bench/ui/gjj_minimal_window [floor]=$build/bench/ui/gjj_floor_window
  [gjj]=$build/app/gjj)
declare -A title=([bare]=minimal [floor]=floor [gjj]=Brenholt)
# Launch by launch in turn, so that the machine's load falls alike on all three.
for ((i = 0; i < runs; i++)); do
  for p in "${programs[@]}"; do
    read -r ms kib libs < <(launch "${path[$p]}" "${title[$p]}") || continue
    times[$p]+="$ms "
    rss[$p]+="$kib "
    [[ $p == gjj ]] && ((libs > 0)) && tls_runs=$((tls_runs + 1))
  done
done
for p in "${programs[@]}"; do
  [[ -n ${times[$p]:-} ]] || { echo "startup_bench: ${path[$p]} never showed its window" >&2; exit 1; }
done

declare -A ms_of kib_of
for p in "${programs[@]}"; do
  ms_of[$p]=$(tr ' ' '\n' <<<"${times[$p]}" | grep . | median)
  kib_of[$p]=$(tr ' ' '\n' <<<"${rss[$p]}" | grep . | median)
done
printf '%-22s %10s %12s\n' program "start ms" "RSS MiB"
printf '%-22s %10d %12.1f\n' "bare Qt 6 window" "${ms_of[bare]}" "$(bc -l <<<"${kib_of[bare]} / 1024")"
printf '%-22s %10d %12.1f\n' "floor window" "${ms_of[floor]}" "$(bc -l <<<"${kib_of[floor]} / 1024")"
printf '%-22s %10d %12.1f\n' gjj "${ms_of[gjj]}" "$(bc -l <<<"${kib_of[gjj]} / 1024")"
printf 'ratio (gjj / floor window): start %.2f, memory %.2f\n' \
  "$(bc -l <<<"${ms_of[gjj]} / ${ms_of[floor]}")" "$(bc -l <<<"${kib_of[gjj]} / ${kib_of[floor]}")"
echo "gjj launches with libcurl or TLS mapped: $tls_runs of $runs"
