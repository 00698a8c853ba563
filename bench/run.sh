#!/usr/bin/env bash
# Builds the game and the floors in Release, measures them side by side on a
# private Xvfb screen of 1920x1080 with openbox and a PulseAudio null sink,
# and prints a table: start-up, memory, idle CPU, key presses, instruction
# counts; then start-up, memory (after the clouds and after a huge window
# too) and full repaints on screens of 1280x1024 and 3840x2160, against the
# copy-free bare floor. Nothing here runs under ctest.
#
#   bash bench/run.sh
#
# Knobs (environment): BUILD_DIR (default build-bench), STARTUP_RUNS (15),
# IDLE_RUNS (3), KEY_RUNS (3), PRESSES (10000), CATCHES (10000),
# CLOUD_CATCHES (2000), SWITCH_CATCHES (200), CUES (40), SCREEN_STARTUP_RUNS (10) and
# SCREEN_MEMORY_RUNS (2) a screen size, REPAINTS (200), CALLGRIND=0 to leave out the
# instruction counts, QUICK=1 for a short rehearsal with few runs,
# PARTS to run only some of "startup idle keys cues callgrind screens" (all by
# default), SCREENS to choose the other screen sizes ("1280x1024 3840x2160"),
# RESULTS_DIR to keep the raw numbers, GAME_BEFORE to measure an earlier build of the
# game (its executable, its run-time files beside it) in the same start-up and
# idle runs, beside this one. About 25 minutes with the defaults.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench}
screen_size=1920x1080

if [ "${QUICK:-0}" = 1 ]; then
  : "${STARTUP_RUNS:=4}" "${IDLE_RUNS:=1}" "${KEY_RUNS:=1}" "${PRESSES:=2000}" "${CATCHES:=500}" "${CLOUD_CATCHES:=200}"
  : "${SWITCH_CATCHES:=50}" "${CUES:=10}" "${SCREEN_STARTUP_RUNS:=3}" "${SCREEN_MEMORY_RUNS:=1}"
  : "${REPAINTS:=50}"
fi
startup_runs=${STARTUP_RUNS:-15}
idle_runs=${IDLE_RUNS:-3}
key_runs=${KEY_RUNS:-3}
presses=${PRESSES:-10000}
catches=${CATCHES:-10000}
cloud_catches=${CLOUD_CATCHES:-2000}
switch_catches=${SWITCH_CATCHES:-200}
cues=${CUES:-40}
screen_startup_runs=${SCREEN_STARTUP_RUNS:-10}
screen_memory_runs=${SCREEN_MEMORY_RUNS:-2}
repaints=${REPAINTS:-200}
screens=${SCREENS:-1280x1024 3840x2160}
callgrind=${CALLGRIND:-1}
parts=" ${PARTS:-startup idle keys cues callgrind screens} "
part() { [[ $parts == *" $1 "* ]]; }

# Tools: what the game's tests need comes from the project's list; the
# benchmarks' own (X client headers, the profiler) only when missing.
bash "$root/scripts/deps.sh" --tests
missing=()
for p in libxcb1-dev valgrind; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zozirovi zoz_floor zoz_barefloor zoz_firstframe zoz_keybench zoz_startprobe zoz_cuebench \
  zoz_membench
game=$build/src/zozirovi
floor=$build/bench/zoz_floor
barefloor=$build/bench/zoz_barefloor
probe=$build/bench/zoz_startprobe
keybench=$build/bench/zoz_keybench
firstframe=$build/bench/zoz_firstframe
cuebench=$build/bench/zoz_cuebench
membench=$build/bench/zoz_membench

work=$(mktemp -d /tmp/zoz-bench.XXXXXX)
results=${RESULTS_DIR:-$work/results}
mkdir -p "$results" "$work/runtime"
rm -f "$results"/machine "$results"/startup.* "$results"/idle.* "$results"/keys.* "$results"/callgrind.* "$results"/cues \
  "$results"/screen.*
chmod 700 "$work/runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -n "${RESULTS_DIR:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# A desktop of our own: nothing of the caller's session leaks in.
unset WAYLAND_DISPLAY PULSE_SERVER DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime HOME=$work LANG=C.UTF-8
# An X server of the given size with openbox on it, as $DISPLAY; x_pids holds
# their pids for stop_x.
start_x() { # WIDTHxHEIGHT
  rm -f "$work/display"
  # Xvfb picks a free display itself and writes its number. Without -noreset it
  # resets when its first client leaves, and a client connecting just then (the
  # window manager, under load) is turned away.
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/display" >>"$work/xvfb.log" 2>&1 &
  x_pids=($!)
  pids+=($!)
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
  # Up to 20 s each for the X server and the window manager: a loaded machine is slow to start them.
  for _ in $(seq 400); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb does not answer on $DISPLAY" >&2; exit 1; }
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-launch >/dev/null; then
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
  fi
  openbox >>"$work/openbox.log" 2>&1 &
  x_pids+=($!)
  pids+=($!)
  for _ in $(seq 400); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
  # A root colour no frame of either program shows, and the pointer out of the way.
  xsetroot -solid '#00c000'
  xdotool mousemove 0 0
}
stop_x() {
  local pid
  for pid in "${x_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
start_x "$screen_size"
export PULSE_RUNTIME_PATH=$work/runtime/pulse PULSE_STATE_PATH=$work/pulse-state
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --load=module-native-protocol-unix "--load=module-null-sink sink_name=zoznull rate=44100" \
  --load=module-always-sink >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl set-default-sink zoznull

{
  echo "date $(date -u +%Y-%m-%d)"
  echo "cpus $(nproc)"
  echo "cpu $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "screen $(xdpyinfo | awk '/dimensions:/ {print $2}')"
  echo "load_before $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$results/machine"

probe_once() { # name program [probe options] [-- program arguments]
  local name=$1 program=$2 line
  local options=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  if line=$("$probe" --log "$work/$name.log" "${options[@]}" -- "$program" "$@"); then
    echo "$line" >>"$results/$name"
  else
    echo "warning: $name: probe failed (see $work/$name.log)" >&2
  fi
  sleep 0.5
}

if part startup; then
  echo "start-up: $startup_runs runs each" >&2
  # One unmeasured start of each, so both find their files in the page cache.
  "$probe" --log /dev/null -- "$game" >/dev/null || true
  "$probe" --log /dev/null -- "$floor" >/dev/null || true
  "$probe" --log /dev/null -- "$barefloor" >/dev/null || true
  [ -z "${GAME_BEFORE:-}" ] || "$probe" --log /dev/null -- "$GAME_BEFORE" >/dev/null || true
  for _ in $(seq "$startup_runs"); do
    probe_once startup.game "$game"
    [ -z "${GAME_BEFORE:-}" ] || probe_once startup.before "$GAME_BEFORE"
    probe_once startup.floor "$floor"
    probe_once startup.barefloor "$barefloor"
    probe_once startup.copyfree "$barefloor" -- --copy-free
  done
fi

if part idle; then
  echo "memory and idle CPU: $idle_runs runs each of four programs, 40 s a run" >&2
  for _ in $(seq "$idle_runs"); do
    probe_once idle.game "$game" --rss-at 10 --cpu-for 30
    probe_once idle.floor "$floor" --rss-at 10 --cpu-for 30
    probe_once idle.barefloor "$barefloor" --rss-at 10 --cpu-for 30
    probe_once idle.copyfree "$barefloor" --rss-at 10 --cpu-for 30 -- --copy-free
  done
fi

if part keys; then
  echo "key presses: $key_runs runs each" >&2
  for _ in $(seq "$key_runs"); do
    "$keybench" game --plain "$presses" --catching "$catches" --cloud "$cloud_catches" --wide "$cloud_catches" \
      --switch "$switch_catches" --pad "$presses" >>"$results/keys.game"
    "$keybench" floor --plain "$presses" --catching "$catches" >>"$results/keys.floor"
  done
fi

if part cues; then
  echo "sound cues: $cues of each, about $((cues * 7 / 60 + 1)) minutes" >&2
  "$cuebench" --cues "$cues" >"$results/cues"
fi

if [ "$callgrind" = 1 ] && part callgrind; then
  echo "instruction counts under callgrind" >&2
  for target in game floor barefloor copyfree; do
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.start.$target" \
      "$firstframe" "$target" >/dev/null 2>"$work/cg.start.$target.log"
    # Part 1 ends at the first frame; the file without a number holds the rest, up to the exit.
    awk '/^totals:/ {print "firstframe_ir=" $2}' "$work/cg.start.$target.1" >>"$results/callgrind.$target"
    cat "$work/cg.start.$target".[0-9]* "$work/cg.start.$target" |
      awk '/^totals:/ {sum += $2} END {print "startquit_ir=" sum}' >>"$results/callgrind.$target"
  done
  for target in game floor; do
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/cg.keys.$target.%p" \
      "$keybench" "$target" --plain 1000 --catching 100 --cloud 0 --wide 0 --switch 0 --pad 0 --warmup 20 \
      >/dev/null 2>"$work/cg.keys.$target.log"
    for dump in "$work/cg.keys.$target".*.*; do
      awk '/^desc: Trigger: Client Request:/ {phase=$5} /^totals:/ {if (phase) print phase "_ir=" $2}' \
        "$dump" >>"$results/callgrind.$target"
    done
  done
fi

# Last: it leaves the 1920x1080 screen for screens of other sizes.
if part screens; then
  # Full repaints at 1920x1080 here; the other sizes on screens of their own below.
  echo "full repaints at $screen_size; start-up, memory and full repaints at $screens, about" \
    "$(( (screen_startup_runs * 4 + screen_memory_runs * 65) / 60 + 1 )) minutes a size" >&2
  for target in game copyfree; do
    "$membench" "$target" --idle 2 --repaints "$repaints" | sed "s/^/$screen_size /" >>"$results/screen.mem" ||
      echo "warning: zoz_membench $target failed at $screen_size" >&2
  done
  stop_x
  for size in $screens; do
    start_x "$size"
    "$probe" --log /dev/null -- "$game" >/dev/null || true
    "$probe" --log /dev/null -- "$barefloor" --copy-free >/dev/null || true
    [ -z "${GAME_BEFORE:-}" ] || "$probe" --log /dev/null -- "$GAME_BEFORE" >/dev/null || true
    for _ in $(seq "$screen_startup_runs"); do
      probe_once "screen.startup.game.$size" "$game"
      [ -z "${GAME_BEFORE:-}" ] || probe_once "screen.startup.before.$size" "$GAME_BEFORE"
      probe_once "screen.startup.copyfree.$size" "$barefloor" -- --copy-free
    done
    for _ in $(seq "$screen_memory_runs"); do
      probe_once "screen.idle.game.$size" "$game" --rss-at 10
      [ -z "${GAME_BEFORE:-}" ] || probe_once "screen.idle.before.$size" "$GAME_BEFORE" --rss-at 10
      probe_once "screen.idle.copyfree.$size" "$barefloor" --rss-at 10 -- --copy-free
      for target in game copyfree; do
        "$membench" "$target" --repaints "$repaints" | sed "s/^/$size /" >>"$results/screen.mem" ||
          echo "warning: zoz_membench $target failed at $size" >&2
      done
    done
    stop_x
  done
fi

echo "load_after $(cut -d' ' -f1-3 /proc/loadavg)" >>"$results/machine"
/usr/bin/python3 "$here/report.py" "$results"
