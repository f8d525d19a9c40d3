#!/usr/bin/env bash
# tour_test.sh SIMULATOR TOUR [EMULATOR...]: runs the example as the demo does, and plays the file it leaves.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

simulator=("${@:3}" "$1")
tour=("${@:3}" "$2")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"

start_simulator "${simulator[@]}"
echo secret | env -u DVRLINK_PASSWORD "${tour[@]}" 127.0.0.1 "$SIMULATOR_PORT" admin 2>&1 >diagnostics.txt | tee tour.txt

for line in 'Version: +V2.00.R01' '[1-9][0-9]* pictures of 320x240' '3 recordings' '100%'; do
    grep -Eq "$line" tour.txt || die "the tour did not print '$line'"
done
ffmpeg -nostdin -loglevel error -xerror -i tour.avi -f framecrc frames.txt
(($(grep -c '^0,' frames.txt) == 500)) || die "tour.avi does not hold 20 seconds of pictures"
grep -q '^1,' frames.txt || die "tour.avi has no sound"

stop_simulator

# Nothing listens on port 1.
if DVRLINK_PASSWORD=secret "${tour[@]}" 127.0.0.1 1 admin </dev/null &>failure.txt; then
    die "the tour succeeded without a device"
fi
grep -q 'error -11307' failure.txt || die "the tour did not give the login's error"
