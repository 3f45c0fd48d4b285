#!/bin/sh
# Stands in for the application under WebKitWebDriver so that a test can
# signal it and read how it ended: writes this shell's pid (the application
# is its one child) to $SOLVANE_RECORD/pid and the application's exit status
# to $SOLVANE_RECORD/status.
echo $$ > "$SOLVANE_RECORD/pid.tmp" && mv "$SOLVANE_RECORD/pid.tmp" "$SOLVANE_RECORD/pid"
"$SOLVANE_RECORDED_APP" "$@"
status=$?
echo $status > "$SOLVANE_RECORD/status.tmp" && mv "$SOLVANE_RECORD/status.tmp" "$SOLVANE_RECORD/status"
exit $status
