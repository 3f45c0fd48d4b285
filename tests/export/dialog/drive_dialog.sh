#!/bin/sh
# drive_dialog.sh DIALOG NAME STEP...
# Runs the save dialog program with NAME on the current display under its own
# window manager and plays the steps: "wait:TITLE" (a window of that title
# shows and gets the focus), "type:TEXT", "key:KEYS" and "wheel:DX,DY,N" (the
# pointer DX and DY pixels left of and above the lower right corner of the
# window waited for last turns the wheel N steps down, or up when N is
# negative; the save dialog's filter list lies at 110,90). The dialog's outputs
# and exit status are this script's; a window that never shows ends it with 3.
# Meant to run under xvfb-run, so every run has a display of its own.
set -u
dialog=$1
name=$2
shift 2

openbox >/dev/null 2>&1 &
wm=$!
timeout 60 "$dialog" "$name" &
pid=$!

for step in "$@"; do
  case $step in
    wait:*)
      window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${step#wait:}\$" | head -n 1)
      if [ -z "$window" ]; then
        echo "no window ${step#wait:}" >&2
        kill "$pid" "$wm" 2>/dev/null
        exit 3
      fi
      xdotool windowactivate --sync "$window" >/dev/null 2>&1
      sleep 0.5
      ;;
    wheel:*)
      args=${step#wheel:}
      dx=${args%%,*}
      rest=${args#*,}
      dy=${rest%%,*}
      steps=${rest#*,}
      button=5
      if [ "$steps" -lt 0 ]; then button=4; steps=$((-steps)); fi
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool mousemove --sync $((X + WIDTH - dx)) $((Y + HEIGHT - dy))
      while [ "$steps" -gt 0 ]; do
        xdotool click "$button"
        steps=$((steps - 1))
      done
      ;;
    type:*) xdotool type --delay 20 "${step#type:}" ;;
    key:*) xdotool key --delay 50 ${step#key:} ;;
  esac
done

wait "$pid"
status=$?
kill "$wm" 2>/dev/null
exit $status
