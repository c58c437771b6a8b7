#!/bin/sh
# Runs a test program on a private headless X server and stops the server afterwards. Xvfb picks
# a free display number itself (-displayfd), so parallel runs do not collide; -noreset keeps it
# from resetting (and refusing connections for a moment) whenever its last client leaves.
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 640x480x24 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap stop EXIT INT TERM
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
status=$?
exit "$status"
