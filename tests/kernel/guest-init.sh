#!/bin/busybox sh
# /init of the kernel-path test's guest (run-kernel-test.sh builds it). No udevd runs: the hid
# plug-in finds the mouse through /sys. Every check prints "KT ok NAME" or "KT FAIL NAME: why";
# "KT DONE" ends a run that got through all of them.
/bin/busybox --install -s /bin
export PATH=/bin:/opt/cs HOME=/tmp
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /tmp && chmod 1777 /tmp

finish() {
    echo "KT DONE"
    sync
    poweroff -f
    echo o >/proc/sysrq-trigger
}

ok() { echo "KT ok $1"; }
bad() {
    echo "KT FAIL $1: $2"
    shift 2
    for f in "$@"; do
        [ -f "$f" ] && { echo "---- $f"; head -c 3000 "$f"; echo; }
    done
}

for m in $(cat /lib/modules/order); do
    insmod "/lib/modules/$m" || bad insmod "$m did not load"
done
[ -e /dev/uhid ] || { bad uhid "/dev/uhid is missing"; finish; }

# Waits up to $2 tenths of a second for the condition in $1.
wait_for() {
    n=0
    while ! eval "$1"; do
        n=$((n + 1))
        [ "$n" -ge "${2:-100}" ] && return 1
        sleep 0.1
    done
    return 0
}

node_present() { ls /dev/hidraw* >/dev/null 2>&1; }

start_mouse() {
    rm -f /tmp/ctl /tmp/mouse.out
    mkfifo /tmp/ctl
    clicksmith-uhid-mouse "$@" </tmp/ctl >/tmp/mouse.out 2>&1 &
    MOUSE=$!
    exec 3>/tmp/ctl
    wait_for node_present 100 || bad mouse "no hidraw node appeared" /tmp/mouse.out
}

# A command to the mouse, waiting for its answer.
mouse() {
    before=$(wc -l </tmp/mouse.out)
    echo "$*" >&3
    wait_for '[ "$(wc -l </tmp/mouse.out)" -gt "$before" ]' 100 &&
        [ "$(tail -n 1 /tmp/mouse.out)" = ok ] || bad "mouse $1" "no ok for \"$*\"" /tmp/mouse.out
}

stop_mouse() {
    echo quit >&3
    exec 3>&-
    wait "$MOUSE"
    wait_for '! node_present' 50 || bad mouse "the node stayed after the mouse ended"
}

# The device lines of clicksmithctl's trace as the mouse writes them: plain bytes, no timings.
host_lines() {
    grep -E '^(set|get|write) ' "$1" | sed -e 's/ wire [0-9a-f]*//' -e 's/^get [0-9a-f]* -> /get -> /'
}

# Every report arrives in the host's order with the host's bytes, and no later after the one
# before it than the pauses the host made between them allow.
check_trace() { # name host-trace mouse-trace
    host_lines "$2" >/tmp/h.lines
    sed 's/^[0-9]* //' "$3" >/tmp/m.lines
    if cmp -s /tmp/h.lines /tmp/m.lines; then
        ok "$1 reports arrive in order, byte for byte ($(wc -l </tmp/m.lines) reports)"
    else
        diff /tmp/h.lines /tmp/m.lines | head -n 20 >/tmp/trace.diff
        bad "$1 reports" "the mouse got other reports than the host sent" /tmp/trace.diff
    fi
    awk 'NR == FNR {
             if ($1 == "sleep") need[n] += $2
             else if ($1 == "set" || $1 == "get" || $1 == "write") n++
             next
         }
         { i++; if (i > 1 && $1 - t < need[i - 1] - 1) { print "report " i ": " $1 - t " ms after the one before, the host paused " need[i - 1]; short++ } t = $1 }
         END { exit short > 0 }' "$2" "$3" >/tmp/pauses.txt &&
        ok "$1 every pause kept" || bad "$1 pauses" "a report came too early" /tmp/pauses.txt
}

expect_rc() { # name expected actual files...
    name=$1 want=$2 got=$3
    shift 3
    [ "$got" = "$want" ] && ok "$name (exit $got)" || bad "$name" "exit $got, expected $want" "$@"
}

contains() { # name file text
    grep -qF -- "$3" "$2" && ok "$1" || bad "$1" "no \"$3\"" "$2"
}

ctl() { clicksmithctl --device hid --data-dir /kt/Data "$@"; }

# monitor --count N while the mouse sends the given reports at once: exactly the events expected.
check_monitor() { # name count mouse-commands expected-output
    rm -f /tmp/mon.out /tmp/mon.err
    ctl --device-ini $INI monitor --count "$2" >/tmp/mon.out 2>/tmp/mon.err &
    MON=$!
    wait_for 'grep -q watching /tmp/mon.err' 150 || bad "$1" "monitor did not start" /tmp/mon.err
    sleep 1 # "watching" is printed once the event node is open; a moment for a busy guest
    answers=$(($(wc -l </tmp/mouse.out) + $(printf "$3" | wc -l)))
    printf "$3" >&3
    wait_for '[ "$(wc -l </tmp/mouse.out)" -ge "$answers" ]' 100 || bad "$1" "the mouse did not answer" /tmp/mouse.out
    wait_for '! kill -0 $MON 2>/dev/null' 150 || { bad "$1" "monitor did not end"; kill $MON; }
    wait $MON
    printf "$4" >/tmp/mon.want
    cmp -s /tmp/mon.out /tmp/mon.want && ok "$1" ||
        bad "$1" "other events than the mouse sent" /tmp/mon.out /tmp/mon.err
}

# --- a pointer and the vendor collection on one node, scrambled --------------------------------
start_mouse --layout pointer --password 'Qx7#mP'
INI=/kt/Data-scrambled.ini

ctl --device-ini $INI info >/tmp/out 2>/tmp/err
expect_rc "info" 0 $? /tmp/out /tmp/err
contains "info finds the mouse through /sys" /tmp/out "state:      connected"
contains "info reads the firmware version" /tmp/out "firmware:   1.0"

mouse trace /tmp/apply.mtrace
ctl --device-ini $INI apply --trace >/tmp/apply.trace 2>/tmp/err
expect_rc "scrambled apply" 0 $? /tmp/err
mouse dump /tmp/mem
cmp -s /tmp/mem /kt/scrambled.mem && ok "scrambled apply: the mouse holds the profile" ||
    bad "scrambled memory" "differs from the virtual mouse's" /tmp/mem /kt/scrambled.mem
check_trace "scrambled apply:" /tmp/apply.trace /tmp/apply.mtrace

# The mouse's own buttons; a pointer report on the same node must not read as an event, and no
# event beyond --count is printed.
check_monitor "monitor prints exactly the 4 events the mouse sent" 4 \
    'pointer 7 6 0\ndpi 3\nrate 4\nmode 2\ndpi 2\ndpi 1\n' \
    'dpi_stage 3\nreport_rate 4\nbutton_mode game\ndpi_stage 2\n'

# A mouse with another key refuses every report: exit 4 and one line that says why.
ctl --device-ini /kt/Data-otherkey.ini apply >/tmp/out 2>/tmp/err
expect_rc "apply with another key" 4 $? /tmp/out /tmp/err
[ "$(wc -l </tmp/err)" = 1 ] && grep -q "reports failed: SetFeature on /dev/hidraw" /tmp/err &&
    ok "apply with another key: one line with the count and the reason" ||
    bad "apply with another key" "stderr is not one line with the reason" /tmp/err
ctl --device-ini /kt/Data-otherkey.ini info >/tmp/out 2>/tmp/err
expect_rc "info with another key" 4 $? /tmp/out
contains "info with another key gives the reason" /tmp/out "reason:     GetFeature on /dev/hidraw"

# Unplugged in mid-apply, then an apply while unplugged, then plugged in again.
mouse trace /tmp/cut.mtrace
ctl --device-ini $INI apply >/tmp/out 2>/tmp/err &
APPLY=$!
wait_for 'grep -q "^[0-9]* write" /tmp/cut.mtrace' 300 || bad "unplug" "the apply did not begin"
mouse unplug
wait $APPLY
expect_rc "apply cut by an unplug" 4 $? /tmp/out /tmp/err
contains "apply cut by an unplug says so" /tmp/err "reports failed"
ctl --device-ini $INI apply >/tmp/out 2>/tmp/err
expect_rc "apply while unplugged" 3 $? /tmp/out /tmp/err
mouse plug
wait_for node_present 100 || bad replug "no node after plugging in"
mouse trace /tmp/again.mtrace
ctl --device-ini $INI apply --trace >/tmp/again.trace 2>/tmp/err
expect_rc "apply after plugging in again" 0 $? /tmp/err
check_trace "apply after plugging in again:" /tmp/again.trace /tmp/again.mtrace

# A user without access to the node gets exit 3 and the udev hint.
chmod 600 /dev/hidraw*
su user -s /bin/sh -c "clicksmithctl --device hid --data-dir /tmp/user --device-ini $INI info" >/tmp/out 2>/tmp/err
expect_rc "info without access" 3 $? /tmp/out /tmp/err
contains "info without access names the udev rule" /tmp/out "install the udev rule 70-clicksmith.rules"
stop_mouse

# --- a vendor node without report ids, plain ----------------------------------------------------
start_mouse --layout vendor
INI=/kt/Data-plain.ini
mouse trace /tmp/plain.mtrace
ctl --device-ini $INI apply --trace >/tmp/plain.trace 2>/tmp/err
expect_rc "plain apply" 0 $? /tmp/err
mouse dump /tmp/mem
cmp -s /tmp/mem /kt/plain.mem && ok "plain apply: the mouse holds the profile" ||
    bad "plain memory" "differs from the virtual mouse's" /tmp/mem /kt/plain.mem
check_trace "plain apply:" /tmp/plain.trace /tmp/plain.mtrace

check_monitor "monitor on a node without report ids" 2 'dpi 4\nmode 1\nrate 8\n' \
    'dpi_stage 4\nbutton_mode office\n'
stop_mouse

# --- a model without an 8-byte feature report: info and apply say why -------------------------
start_mouse --layout nofeature
ctl --device-ini $INI info >/tmp/out 2>/tmp/err
expect_rc "info without a feature report" 4 $? /tmp/out /tmp/err
contains "info without a feature report gives the plug-in's reason" /tmp/out "reason:     Open_FeatureDevice: no interface of 04D9:A09F has an 8-byte feature report"
ctl --device-ini $INI apply >/tmp/out 2>/tmp/err
expect_rc "apply without a feature report" 4 $? /tmp/out /tmp/err
stop_mouse

finish
