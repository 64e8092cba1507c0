#!/usr/bin/env bash
# The game's screens side by side on one picture, for a look at how the whole game looks: days 1 to 12
# at their busiest, the bazaar, the bottle game, and every dialog and menu, each shot by a headless run.
#
#   tools/screen_sheet/screen_sheet.sh [BUILD_DIR] [OUT.png]
#
# BUILD_DIR is a tree configured with the tests (default: build-test, as ./test.sh makes it); the game,
# its assets, assetpipe and alembria_saved_levels are built in it first. OUT.png defaults to
# BUILD_DIR/contact/screens.png; each shot is kept beside it in BUILD_DIR/contact/screens/. JOBS runs go
# at once (default 3).
#
# Each screen is a scenario (screens/*.scenario, and day.scenario.in for each day) played on the
# default seed over a copy of the game's assets whose config.xml seats four customers on every day
# and gives them the patience to wait for the shot. A scenario's "# prepare: NAME COUNT [FIRST_DAY]"
# line adds that player before the game starts (tests/support/saved_levels.cpp); its "shot it" step
# takes its screen.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd)
out=${2:-$build/contact/screens.png}
jobs=${JOBS:-3}
work=$build/contact/screens
export ASAN_OPTIONS=detect_leaks=0

cmake --build "$build" --target alembria alembria_saved_levels assetpipe assets >/dev/null

# The game folder: the built assets with four customers at a time on every day.
rm -rf "$work"
mkdir -p "$work/game" "$work/runs"
cp -r "$build/bin/assets" "$work/game/assets"
sed -i -e 's|<customersAtTime>[0-9]*</customersAtTime>|<customersAtTime>4</customersAtTime>|' \
       -e 's|<barPointSeconds>[0-9.]*</barPointSeconds>|<barPointSeconds>120</barPointSeconds>|' \
       "$work/game/assets/config.xml"

# The scenarios, in the order the sheet shows them: the days, then the other screens.
for day in $(seq 1 12); do
  index=$((day - 1))
  sed -e "s/@day@/$day/g" -e "s/@x@/$((350 + index % 4 * 108))/" -e "s/@y@/$((176 + index / 4 * 104))/" \
      "$here/day.scenario.in" > "$work/runs/day$(printf %02d "$day").scenario"
done
cp "$here"/screens/*.scenario "$work/runs/"

# One run: its own data folder, its player, the game played to the scenario's end.
run() {
  local scenario=$1 name data prepare
  name=$(basename "$scenario" .scenario)
  data=$work/data-$name
  mkdir -p "$data"
  prepare=$(sed -n 's/^# prepare: //p' "$scenario")
  if [ -n "$prepare" ]; then
    (cd "$work/game" && XDG_DATA_HOME=$data "$build/bin/alembria_saved_levels" $prepare)
  fi
  if ! XDG_DATA_HOME=$data "$build/bin/alembria" --headless --seed 1 --assets "$work/game" \
       --scenario "$scenario" --shot "$work/$name.png" >"$work/$name.log" 2>&1; then
    echo "screen_sheet: $name failed (see $work/$name.log)" >&2
    return 1
  fi
  mv "$work/$name-it.png" "$work/$name.png"
}
export -f run
export work build
status=0
ls "$work"/runs/*.scenario | xargs -P "$jobs" -I{} bash -c 'run "$@"' _ {} || status=1

shots=()
for scenario in "$work"/runs/*.scenario; do
  shot=$work/$(basename "$scenario" .scenario).png
  [ -f "$shot" ] && shots+=("$shot")
done
mkdir -p "$(dirname "$out")"
"$build/bin/assetpipe" shots "$out" 6 0.5 "${shots[@]}"
echo "$out"
exit $status
