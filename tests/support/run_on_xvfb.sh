#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on an X server of its own (Xvfb, 1920 x 1080, as a player's screen), in a
# fresh temporary working folder, so that the window is an X11 window as on a real desktop.
# Each run picks a free display itself, so parallel runs never meet; the server always goes.
# Without Xvfb it prints a skip line and succeeds.
set -u
program="$1"
shift
if ! command -v Xvfb > /dev/null; then
    echo "SKIP: Xvfb is not installed (Debian: xvfb)"
    exit 0
fi
folder="$(mktemp -d "${TMPDIR:-/tmp}/pellmoor-xvfb-XXXXXXXX")"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$folder/display" \
    > "$folder/xvfb.log" 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null; wait "$server" 2> /dev/null; rm -rf "$folder"' EXIT
# The server writes its display number once it accepts clients.
for _ in $(seq 1 600); do
    [ -s "$folder/display" ] && break
    kill -0 "$server" 2> /dev/null || break
    sleep 0.1
done
if [ ! -s "$folder/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$folder/xvfb.log" >&2
    exit 1
fi
# Under the sanitizers, the leaks that system libraries leave at exit are known by the library
# on their full stack only.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
fi
mkdir "$folder/work"
cd "$folder/work" || exit 1
DISPLAY=":$(head -n 1 "$folder/display")" QT_QPA_PLATFORM=xcb "$program" "$@"
