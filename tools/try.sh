#!/usr/bin/env bash
# Installs what is missing, builds the program and the ECU simulator, starts the simulator on a
# pseudo-terminal and then the program with settings of its own that name the simulator's port.
# The user's own settings are never touched. Arguments go to the simulator (zorvat-ecu-sim
# --help lists them), e.g. bash tools/try.sh --ecu mp70h
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zorvat zorvat-ecu-sim

scratch=$(mktemp -d)
sim_pid=""
stop_simulator() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap stop_simulator EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

build/tools/ecu-sim/zorvat-ecu-sim "$@" >"$scratch/ecu-sim.out" &
sim_pid=$!
for _ in $(seq 100); do
  grep -q '^ECU=' "$scratch/ecu-sim.out" && break
  kill -0 "$sim_pid" 2>/dev/null || { sim_pid=""; echo "The ECU simulator did not start." >&2; exit 1; }
  sleep 0.05
done
port=$(sed -n 's/^PortName=//p' "$scratch/ecu-sim.out")
echo_length=$(sed -n 's/^WakeUpEchoLength=//p' "$scratch/ecu-sim.out")
if [ -z "$port" ] || [ -z "$echo_length" ]; then
  echo "The ECU simulator gave no port." >&2
  exit 1
fi
sed -n 's/^ECU=/ECU simulator: /p' "$scratch/ecu-sim.out"
echo "Port $port; 'kill -USR1 $sim_pid' switches the ECU's silence on and off."

# The program's settings (REGEDIT4 text): the simulator's port, no connection at start.
mkdir -p "$scratch/Marovell"
{
  printf '%s\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\SOFTWARE\Marovell]'
  printf '"PortName"="%s"\n' "$port"
  printf '"AutoConnect"=dword:%08x\n' 0
  printf '"WakeUpEchoLength"=dword:%08x\n' "$echo_length"
} >"$scratch/Marovell/user.reg"

status=0
XDG_CONFIG_HOME="$scratch" HOME="$scratch" build/app/zorvat || status=$?
exit "$status"
