#!/usr/bin/env bash
# Kills the game program (kill -9) at seeded random moments while it saves, over and over, as a player's machine
# meets power cuts and crashes, and checks what each kill left behind:
#   scripts/kill-trials.sh [KILLS] [SEED] [STREAMS]
# KILLS (120 by default) are spread over four kinds of trial, in turn: a level won (the board's cheat key, so the
# level ends at once), a quit (a close request, then the kill during the saves of the orderly end), a new player
# made, and a player deleted. Each trial starts the program on the home its stream keeps from trial to trial, waits
# for the main menu, acts through the window (xdotool on a private X server), and kills the program a random
# 0-0.25 s after the act that saves. Then:
#   - a kill inside a write is one that left the atomic writer's temporary file (".<name>.tmp-<pid>-<n>");
#   - the folder is checked by the test program's folder check (game_data_tests, SavedFolderCheck.*): the players
#     list reads whole, every listed player's file is there and whole and carries the player's name, the settings
#     file reads whole and remembers a player;
#   - the next start must remove the temporary files of the cut write and no other file.
# STREAMS (3 by default) run side by side, each with its own X server and home. The programs are the ci build's
# (scripts/test.sh builds them): build/ci/game/mervale and build/ci/tests/game_data_tests. The game's data is
# copied once with the cheat keys switched on (the copy only; the built data stays as generated) and repacked.
set -euo pipefail

kills=${1:-120}
seed=${2:-45}
streams=${3:-3}
cd "$(dirname "$0")/.."
root=$PWD
program=$root/build/ci/game/mervale
checker=$root/build/ci/tests/game_data_tests
wxpak=$root/build/ci/tools/wxpak
for tool in "$program" "$checker" "$wxpak"; do
  [ -x "$tool" ] || { echo "missing $tool: build the ci preset first" >&2; exit 2; }
done
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xvfb xdotool imagemagick)" >&2; exit 2; }
done

work=$(mktemp -d)
# KEEP_TRIALS=1 keeps the homes and the logs (their folder is printed).
if [ -n "${KEEP_TRIALS:-}" ]; then
  echo "trials in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
# The programs are copied, so that a build meanwhile does not change them under the trials.
cp "$program" "$checker" "$work/"
program=$work/$(basename "$program")
checker=$work/$(basename "$checker")
data=$work/data
cp -r "$root/build/ci/game/data" "$data"
rm -f "$data/Mervale.pak"
sed -i 's|<Boolean id="Cheat">false</Boolean>|<Boolean id="Cheat">true</Boolean>|' "$data/properties/params.xml"
"$wxpak" pack "$data" "$work/Mervale.pak" >/dev/null
mv "$work/Mervale.pak" "$data/Mervale.pak"

# One stream: its own display and home; trials first, first + streams, ... up to the number of kills.
stream() {
  local first=$1
  local home=$work/home$first log=$work/stream$first.log
  local folder=$home/.local/share/Wexal/Mervale
  mkdir -p "$home"
  # A display number far above the ones servers pick for themselves (the lowest free), and free: no lock file.
  local number=$((4500 + 10 * first + RANDOM % 10)) xvfb="" waited
  while [ -z "$xvfb" ]; do
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 100)); done
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    waited=0
    while [ ! -e "/tmp/.X11-unix/X$number" ] && [ $waited -lt 100 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$(tr -d ' ' <"/tmp/.X$number-lock" 2>/dev/null)" != "$xvfb" ]; then
      kill "$xvfb" 2>/dev/null || true
      xvfb=""
      number=$((number + 100))
    fi
  done
  export DISPLAY=":$number"
  RANDOM=$((seed * 1000 + first))
  local pid="" window=""

  start() {
    HOME=$home XDG_DATA_HOME=$home/.local/share MERVALE_DATA_DIR=$data SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS=detect_leaks=0 "$program" >>"$log" 2>&1 &
    pid=$!
    window=""
    local tries=0
    while [ -z "$window" ] && [ $tries -lt 600 ]; do
      sleep 0.2
      window=$(xdotool search --pid "$pid" --name 'Mervale' 2>/dev/null | head -1 || true)
      tries=$((tries + 1))
    done
    [ -n "$window" ] || { echo "no window" >>"$log"; return 1; }
    # The main menu stands when the curtain's red shows left of the menu (the loading screen is dark there).
    tries=0
    while [ $tries -lt 300 ]; do
      local pixel
      pixel=$(import -window "$window" -crop 1x1+20+300 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1 || true)
      if [ -n "$pixel" ] && [ $((16#${pixel:1:2})) -gt 150 ] && [ $((16#${pixel:3:2})) -lt 140 ]; then
        sleep 1
        return 0
      fi
      sleep 0.5
      tries=$((tries + 1))
    done
    echo "no main menu" >>"$log"
    return 1
  }
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-1.5}"; }
  # A random pause of 0 to 0.25 s (the saves follow the act at once), then the kill.
  kill_soon() {
    sleep "$(printf '0.%03d' $((RANDOM % 250)))"
    # KEEP_TRIALS also keeps a picture of the screen at each kill.
    [ -n "${KEEP_TRIALS:-}" ] && import -window root "$work/kill$trial.png" 2>/dev/null
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  }
  temporaries() { find "$folder" -maxdepth 2 -type f -name '.*.tmp-*' 2>/dev/null | sort; }
  others() { find "$folder" -maxdepth 2 -type f ! -name '.*.tmp-*' ! -path '*/cached/*' 2>/dev/null | sort; }

  # A first start and an orderly end give the home its player, list and settings.
  start
  kill -TERM "$pid"
  wait "$pid" || true
  local trial kind left
  for ((trial = first; trial <= kills; trial += streams)); do
    # Every stream goes through the four kinds in turn, each stream from another one.
    kind=$((((trial - first) / streams + first) % 4))
    local before_tmp before_files
    before_tmp=$(temporaries)
    before_files=$(others)
    if ! start; then
      echo "trial $trial: the program did not reach its menu" >>"$log"
      kill -9 "$pid" 2>/dev/null || true
      echo "RESULT $trial start-failed 0 bad" >>"$log"
      continue
    fi
    # The start removed what the last kill cut, and nothing else.
    local restart=ok
    for f in $before_tmp; do [ -e "$f" ] && restart="left $f"; done
    for f in $before_files; do [ -e "$f" ] || restart="removed $f"; done
    case $kind in
      0) # a level won: the first level of the first stage (digit 1 on the menu), its dialog's Play, the story
         # pages and the lesson dialog if they show, then the cheat key that ends the level.
         xdotool type --window "$window" 1; sleep 0.5
         click 400 261 4; click 364 399 4
         for _ in 1 2 3 4 5 6; do click 399 501 1.2; done
         click 400 250 1.5
         xdotool type --window "$window" u
         kill_soon; name=level ;;
      1) # a quit: a close request, whose orderly end saves everything
         kill -TERM "$pid"; kill_soon; name=quit ;;
      2) # a new player
         click 400 221 2.5; click 400 367 2
         xdotool type --window "$window" --delay 30 "P$trial"
         xdotool key --window "$window" Return
         kill_soon; name=new-player ;;
      3) # a deletion of the first player of the list
         click 400 221 2.5; click 400 104 0.7; click 502 412 2
         click 296 168 0
         kill_soon; name=delete ;;
    esac
    left=$(temporaries | wc -l)
    local check=ok
    if ! MERVALE_CHECK_FOLDER=$folder "$checker" --gtest_filter='SavedFolderCheck.*' >>"$log" 2>&1; then
      check=bad
    fi
    echo "RESULT $trial $name $left $check restart=$restart players=$(find "$folder/users" -maxdepth 1 -name 'user[0-9]*.dat' | wc -l)" >>"$log"
  done
  # The last kill's leftovers go at one more start.
  local before_tmp
  before_tmp=$(temporaries)
  start && { kill -TERM "$pid"; wait "$pid" || true; }
  for f in $before_tmp; do [ -e "$f" ] && echo "RESULT final left $f" >>"$log"; done
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}

pids=()
for ((s = 1; s <= streams; ++s)); do
  stream "$s" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

cat "$work"/stream*.log | grep '^RESULT' | sort -k2 -n >"$work/results"
total=$(grep -c -v 'final' "$work/results" || true)
inside=$(awk '$4 > 0' "$work/results" | grep -c -v final || true)
bad=$(grep -c ' bad' "$work/results" || true)
badrestart=$(grep -v 'final' "$work/results" | grep -c -v 'restart=ok' || true)
echo "kills: $total"
for kind in level quit new-player delete; do
  echo "  $kind: $(grep -c " $kind " "$work/results" || true) ($(awk -v k="$kind" '$3 == k && $4 > 0' "$work/results" | wc -l) inside a write)"
done
echo "kills inside a write (a temporary file left): $inside"
echo "folders inconsistent after a kill: $bad"
echo "starts that left a temporary file or removed another file: $badrestart"
sed 's/^RESULT /  trial /' "$work/results"
[ "$bad" -eq 0 ] && [ "$badrestart" -eq 0 ]
