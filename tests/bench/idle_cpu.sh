#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the CPU time nodeapp uses while it waits for a key in a pseudo-terminal.
# Usage: tests/bench/idle_cpu.sh [path/to/nodeapp] [idle seconds]
# Needs bash and `script` from util-linux. The program is started in a scratch directory and
# left to finish its opening animation; then it is measured twice while it waits: at the first
# "(C)ontinue" (waiting for the C key), and in the form's field editor after two C keys.
set -euo pipefail

binary=$(realpath "${1:-build/default/nodeapp}")
idle_seconds=${2:-5}
settle_seconds=7   # the opening animation and the box's one-second pause

[[ -x $binary ]] || { echo "idle_cpu: no program at $binary" >&2; exit 1; }
scratch=$(mktemp -d)
cleanup() {
  [[ -n ${app_pid:-} ]] && kill -TERM "$app_pid" 2>/dev/null || true
  [[ -n ${script_pid:-} ]] && kill -TERM "$script_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# `script` runs the program on a new pseudo-terminal; its own input is kept open and silent.
fifo=$scratch/input
mkfifo "$fifo"
# A state directory of its own: no draft of another run is offered, none goes to the real home.
mkdir "$scratch/state"
(cd "$scratch" && TERM=xterm-256color LANG=C.UTF-8 XDG_STATE_HOME="$scratch/state" \
  exec script -qfc "stty rows 25 cols 80; exec '$binary'" "$scratch/output" <"$fifo" >/dev/null 2>&1) &
script_pid=$!
exec 3>"$fifo"  # the keyboard: what is written here, the program reads as typed

# The program is a child of `script` (its shell execs the program); found through /proc alone.
children_of() {  # the pids whose parent is $1
  local stat fields
  for stat in /proc/[0-9]*/stat; do
    { read -r -a fields <"$stat"; } 2>/dev/null || continue
    [[ ${fields[3]} == "$1" ]] && echo "${fields[0]} ${fields[1]}"
  done
}
app_pid=
for _ in $(seq 100); do
  while read -r pid name; do
    [[ $name == "(nodeapp)" ]] && app_pid=$pid
  done < <(children_of "$script_pid")
  [[ -n $app_pid ]] && break
  sleep 0.05
done
[[ -n $app_pid ]] || { echo "idle_cpu: the program did not start" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() {  # utime + stime (fields 14 and 15; the name in field 2 has no blanks here)
  local fields
  read -r -a fields <"/proc/$app_pid/stat"
  echo $((fields[13] + fields[14]))
}

cpu_nanoseconds() {  # time on the CPU, from the scheduler's statistics, when the kernel keeps them
  local fields
  [[ -r /proc/$app_pid/schedstat ]] || { echo -1; return; }
  read -r -a fields <"/proc/$app_pid/schedstat"
  echo "${fields[0]}"
}

measure() {  # prints the CPU used over `idle_seconds` of waiting
  local start end start_ns end_ns
  start=$(cpu_ticks)
  start_ns=$(cpu_nanoseconds)
  sleep "$idle_seconds"
  end=$(cpu_ticks)
  end_ns=$(cpu_nanoseconds)
  echo -n "$1, idle for ${idle_seconds} s: $((end - start)) ticks ($(((end - start) * 1000 / ticks_per_second)) ms)"
  if ((start_ns >= 0 && end_ns >= 0)); then
    echo "; by the scheduler's count $(((end_ns - start_ns) / 1000)) microseconds of CPU"
  else
    echo
  fi
}

sleep "$settle_seconds"
echo "opening animation and start-up: $(cpu_ticks) ticks of $((1000 / ticks_per_second)) ms; by the scheduler's count $(($(cpu_nanoseconds) / 1000)) microseconds"
measure "waiting at (C)ontinue"
printf c >&3
sleep 2.5  # the second box's one-second pause
printf c >&3
sleep 1
grep -q "Tovaro Node Application Form" "$scratch/output" ||
  echo "idle_cpu: the form did not appear; the second figure is not the editor's" >&2
measure "waiting in the field editor"
