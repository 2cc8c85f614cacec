#!/usr/bin/env bash
# Time from the start of an unattended run without a display to its first request, measured with
# strace (the program's execve to its first connect to the fake provider), and whether it loaded a
# window-system plugin on the way (which a run that builds no window never needs).
#   bench/startup/first_request.sh [build folder] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
runs="${2:-10}"
work="$(mktemp -d -t pricegleaner-startup.XXXXXX)"
trap 'kill "$provider" 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/fakeprovider" >"$work/port" 2>/dev/null &
provider=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(head -n 1 "$work/port")"

mkdir -p "$work/home/.config/Pricegleaner" "$work/quotes" "$work/tmp"
printf 'Taal=English\r\nOpslagPad=%s/quotes/\r\nTempPad=%s/tmp/\r\nDlSource=Tiingo\r\nTiingo API key=fake-key\r\n' \
    "$work" "$work" >"$work/home/.config/Pricegleaner/settings.ini"

for run in $(seq "$runs"); do
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME= XDG_DATA_HOME= TEMP="$work/tmp" \
        PRICEGLEANER_NOW=2024-01-31T18:00:00 PRICEGLEANER_ENDPOINT_TIINGO="http://127.0.0.1:$port" \
        strace -f --seccomp-bpf -ttt -e trace=execve,connect,openat -o "$work/trace" \
        "$build/pricegleaner" /date1,2024-01-02 /date2,2024-01-31 /src,tiingo "/lst,US Dow Jones Ind. Av. 30" \
        >/dev/null 2>&1 || true
    start="$(grep -m1 execve "$work/trace" | awk '{print $2}')"
    first="$(grep -m1 "sin_port=htons($port)" "$work/trace" | awk '{print $2}')"
    plugin="no"
    grep -q 'platforms/libq[a-z]*\.so.*= [0-9]' "$work/trace" && plugin="yes"
    echo "run $run: $(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.0f", (b - a) * 1000 }') ms to the first request," \
        "window-system plugin loaded: $plugin"
done
