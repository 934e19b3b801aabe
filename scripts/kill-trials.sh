#!/usr/bin/env bash
# Kills the game program (kill -9) while it saves, over and over, as a player's machine meets power cuts and
# crashes, and checks what each kill left behind:
#   scripts/kill-trials.sh [KILLS] [SEED] [STREAMS] [AT_WRITE]
# KILLS (120 by default) are spread over four kinds of trial, in turn: a level won (the board's cheat key, so the
# level ends at once), a quit (a close request, then the kill during the saves of the orderly end), a new player
# made, and a player deleted. Each trial starts the program on the home its stream keeps from trial to trial, waits
# for the main menu, acts through the window (xdotool on a private X server) and kills the program:
#   - in AT_WRITE percent of the trials (75 by default), inside a write: scripts/kill-at-write.py watches the save
#     folders (inotify) and sends the kill the moment the program creates, or writes into, the atomic writer's
#     temporary file (".<name>.tmp-<pid>-<n>") of one of the act's writes (seeded, among as many writes as the
#     kind of act made the last time it was watched);
#   - in the others, a seeded random 0-0.25 s after the act (0-0.04 s after a close request).
# Then:
#   - a kill inside a write is one that left such a temporary file;
#   - the folder is checked by the test program's folder check (game_data_tests, SavedFolderCheck.*): the players
#     list reads whole, every listed player's file is there and whole and carries the player's name, the settings
#     file reads whole and remembers a player (and, after a close request that ended the program before the kill
#     came, marks the run as ended in order: "InProgress" 0);
#   - the next start must remove the temporary files of the cut write and no other file;
#   - no start may take the single-instance exit: the program holds a lock on the file "instance.lock" of its folder
#     while it runs, and a second copy on the same folder ends at once. Each start first waits until no process holds
#     that lock (the kernel drops it when a killed program is gone), so a start that still finds it held is a fault.
# STREAMS (3 by default) run side by side, each with its own X server and home; an X server that stops answering
# is replaced by a new one, and a trial whose program does not reach its menu is tried again (three times). The
# summary (kills by kind, kills inside a write, inconsistent folders, starts that left a temporary file or removed
# another, starts that took the single-instance exit) is printed however the run ends, an interrupt included. The
# exit status is 0 when every folder was consistent, every start removed what it had to and nothing else, and no
# start took the single-instance exit.
# The programs are the ci build's (scripts/test.sh builds them): build/ci/game/mervale and
# build/ci/tests/game_data_tests. The game's data is copied once with the cheat keys switched on (the copy only; the
# built data stays as generated) and repacked.
set -uo pipefail

kills=${1:-120}
seed=${2:-45}
streams=${3:-3}
at_write=${4:-75}
for number in "$kills" "$seed" "$streams" "$at_write"; do
  case "$number" in
  '' | *[!0-9]*)
    echo "usage: $0 [KILLS] [SEED] [STREAMS] [AT_WRITE percent] (whole numbers)" >&2
    exit 2
    ;;
  esac
done
[ "$streams" -ge 1 ] || streams=1
cd "$(dirname "$0")/.." || exit 2
root=$PWD
program=$root/build/ci/game/mervale
checker=$root/build/ci/tests/game_data_tests
wxpak=$root/build/ci/tools/wxpak
watcher_script=$root/scripts/kill-at-write.py
for tool in "$program" "$checker" "$wxpak"; do
  [ -x "$tool" ] || {
    echo "missing $tool: build the ci preset first" >&2
    exit 2
  }
done
for tool in Xvfb xdotool import /usr/bin/python3; do
  command -v "$tool" >/dev/null || {
    echo "missing $tool (scripts/setup.sh installs it)" >&2
    exit 2
  }
done

work=$(mktemp -d)
stream_pids=()

# The summary of every RESULT and START line the streams logged so far.
summarise() {
  cat "$work"/stream*.log 2>/dev/null | grep -h '^RESULT ' | sort -k2,2n >"$work/results"
  cat "$work"/stream*.log 2>/dev/null | grep -h '^START ' >"$work/starts"
  cat "$work"/stream*.log 2>/dev/null | grep -h '^XRESTART ' >"$work/xrestarts"
  cat "$work"/stream*.log 2>/dev/null | grep -h '^SINGLE ' >"$work/singles"
  # A RESULT line, fields $1 to $9: RESULT trial kind mode left check ended hit players
  local killed inside sent bad badstart single
  killed=$(awk '$7 == "ended=killed"' "$work/results" | wc -l)
  inside=$(awk '$7 == "ended=killed" && $5 > 0' "$work/results" | wc -l)
  sent=$(awk '$7 == "ended=killed" && $8 != "hit=-"' "$work/results" | wc -l)
  bad=$(awk '$6 == "bad"' "$work/results" | wc -l)
  badstart=$(grep -c -v '^START [0-9]* ok$' "$work/starts")
  single=$(wc -l <"$work/singles")
  echo
  echo "kills: $killed (trials run: $(wc -l <"$work/results"), of $kills asked for)"
  local kind mode
  for kind in level quit new-player delete; do
    printf '  %-10s %3d kills, %3d inside a write;' "$kind:" \
      "$(awk -v k="$kind" '$3 == k && $7 == "ended=killed"' "$work/results" | wc -l)" \
      "$(awk -v k="$kind" '$3 == k && $7 == "ended=killed" && $5 > 0' "$work/results" | wc -l)"
    for mode in at-write random; do
      printf ' %s %d (%d inside)' "$mode" \
        "$(awk -v k="$kind" -v m="$mode" '$3 == k && $4 == m && $7 == "ended=killed"' "$work/results" | wc -l)" \
        "$(awk -v k="$kind" -v m="$mode" '$3 == k && $4 == m && $7 == "ended=killed" && $5 > 0' "$work/results" |
          wc -l)"
    done
    echo
  done
  echo "kills sent at a temporary file's creation or write: $sent"
  echo "kills inside a write (a temporary file left): $inside"
  echo "trials that ended without a kill (the program ended first, or never reached its menu):" \
    "$(awk '$7 != "ended=killed"' "$work/results" | wc -l)"
  echo "folders inconsistent after a kill: $bad"
  echo "starts that left a temporary file or removed another file: $badstart (of $(wc -l <"$work/starts") starts)"
  echo "starts that took the single-instance exit (another copy held the folder's lock): $single"
  echo "X servers replaced: $(wc -l <"$work/xrestarts")"
  echo "trials (trial kind mode temporary-files-left folder-check how-it-ended kill-point players):"
  sed 's/^RESULT /  /' "$work/results"
  grep -v '^START [0-9]* ok$' "$work/starts" | sed 's/^START /  start after trial /'
  sed 's/^SINGLE /  single-instance exit at /' "$work/singles"
  [ "$bad" -eq 0 ] && [ "$badstart" -eq 0 ] && [ "$single" -eq 0 ]
}

finish() {
  local status=$?
  trap - EXIT INT TERM
  local p
  for p in "${stream_pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for p in "${stream_pids[@]}"; do wait "$p" 2>/dev/null; done
  summarise
  local verdict=$?
  [ $status -eq 0 ] && status=$verdict
  # KEEP_TRIALS=1 keeps the homes and the logs.
  if [ -n "${KEEP_TRIALS:-}" ]; then
    echo "trials kept in $work"
  else
    rm -rf "$work"
  fi
  exit $status
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The programs are copied, so that a build meanwhile does not change them under the trials.
cp "$program" "$checker" "$work/"
program=$work/$(basename "$program")
checker=$work/$(basename "$checker")
data=$work/data
cp -r "$root/build/ci/game/data" "$data"
rm -f "$data/Mervale.pak"
sed -i 's|<Boolean id="Cheat">false</Boolean>|<Boolean id="Cheat">true</Boolean>|' "$data/properties/params.xml"
"$wxpak" pack "$data" "$work/Mervale.pak" >/dev/null || exit 2
mv "$work/Mervale.pak" "$data/Mervale.pak"

# One stream: its own display and home; trials first, first + streams, ... up to the number of kills.
stream() {
  local first=$1
  local home=$work/home$first log=$work/stream$first.log watch=$work/watch$first
  local folder=$home/.local/share/Wexal/Mervale
  local xvfb="" pid="" window="" watcher="" replaced=0
  mkdir -p "$home"

  # Ends what this stream started: the watcher, the program, the X server.
  stop_all() {
    local p
    for p in "$watcher" "$pid" "$xvfb"; do
      [ -n "$p" ] && kill -9 "$p" 2>/dev/null
    done
    for p in "$watcher" "$pid" "$xvfb"; do
      [ -n "$p" ] && wait "$p" 2>/dev/null
    done
  }
  trap 'stop_all; exit 1' TERM

  # A new X server: a display number far above the ones servers pick for themselves (the lowest free), and free
  # (no lock file); the server must make its socket and lock file within 10 s.
  start_x() {
    local number=$((4500 + 10 * first + replaced % 10)) waited tries
    xvfb=""
    for ((tries = 0; tries < 20; ++tries)); do
      while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 100)); done
      Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb=$!
      waited=0
      while [ ! -e "/tmp/.X11-unix/X$number" ] && [ $waited -lt 100 ] && kill -0 "$xvfb" 2>/dev/null; do
        sleep 0.1
        waited=$((waited + 1))
      done
      if kill -0 "$xvfb" 2>/dev/null && [ "$(tr -d ' ' <"/tmp/.X$number-lock" 2>/dev/null)" = "$xvfb" ] &&
        DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$number"
        return 0
      fi
      kill "$xvfb" 2>/dev/null
      wait "$xvfb" 2>/dev/null
      xvfb=""
      number=$((number + 100))
    done
    echo "no X server could be started" >>"$log"
    return 1
  }
  # The X server answers, or a new one replaces it.
  ensure_x() {
    if [ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1; then
      return 0
    fi
    if [ -n "$xvfb" ]; then
      echo "XRESTART $first: the X server of ${DISPLAY:-?} stopped answering" >>"$log"
      kill -9 "$xvfb" 2>/dev/null
      wait "$xvfb" 2>/dev/null
    fi
    replaced=$((replaced + 1))
    start_x
  }

  # Waits (10 s at most) until no process holds a lock on the folder's "instance.lock"; /proc/locks names the locked
  # files by device and inode.
  lock_free() {
    local inode waited=0
    inode=$(stat -c %i "$folder/instance.lock" 2>/dev/null) || return 0
    while grep -q ":$inode " /proc/locks && [ $waited -lt 100 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    [ $waited -gt 0 ] && echo "the lock of $folder/instance.lock was held $((waited / 10)).$((waited % 10)) s" \
      "before $starting" >>"$log"
    return 0
  }
  # Starts the program and waits for its main menu; 1 (the program ended) when it does not get there. A start that
  # took the single-instance exit is noted (SINGLE).
  start() {
    window=""
    ensure_x || return 1
    lock_free
    local logged
    logged=$(stat -c %s "$log" 2>/dev/null || echo 0)
    HOME=$home XDG_DATA_HOME=$home/.local/share MERVALE_DATA_DIR=$data SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS=detect_leaks=0 "$program" >>"$log" 2>&1 &
    pid=$!
    local tries=0
    while [ -z "$window" ] && [ $tries -lt 600 ] && kill -0 "$pid" 2>/dev/null; do
      sleep 0.2
      window=$(xdotool search --pid "$pid" --name 'Mervale' 2>/dev/null | head -1)
      tries=$((tries + 1))
    done
    if [ -n "$window" ]; then
      # The main menu stands when the curtain's red shows left of the menu (the loading screen is dark there).
      tries=0
      while [ $tries -lt 300 ] && kill -0 "$pid" 2>/dev/null; do
        local pixel
        pixel=$(import -window "$window" -crop 1x1+20+300 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' |
          head -1)
        if [ -n "$pixel" ] && [ $((16#${pixel:1:2})) -gt 150 ] && [ $((16#${pixel:3:2})) -lt 140 ]; then
          sleep 1
          return 0
        fi
        sleep 0.5
        tries=$((tries + 1))
      done
      echo "no main menu" >>"$log"
    else
      echo "no window" >>"$log"
    fi
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    tail -c +$((logged + 1)) "$log" | grep -q 'Another copy of the program' && echo "SINGLE $starting" >>"$log"
    return 1
  }
  click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1 2>>"$log"
    sleep "${3:-1.5}"
  }
  temporaries() { find "$folder" -maxdepth 2 -type f -name '.*.tmp-*' 2>/dev/null | sort; }
  others() { find "$folder" -maxdepth 2 -type f ! -name '.*.tmp-*' ! -path '*/cached/*' 2>/dev/null | sort; }
  # Notes, for the start that follows a kill, that it removed what the kill cut and nothing else.
  check_start() {
    local after=$1 before_tmp=$2 before_files=$3 verdict=ok f
    for f in $before_tmp; do [ -e "$f" ] && verdict="left $f"; done
    for f in $before_files; do [ -e "$f" ] || verdict="removed $f"; done
    echo "START $after $verdict" >>"$log"
  }

  # For a trial aimed at a write: the watcher, armed just before the act that saves. The write it kills in is
  # chosen among as many as the kind of act made the last time it was watched (three before that): the acts make
  # from one write (a deletion: the list) to three (a new player: the player, the list, the settings).
  local mode nth stage
  local -a writes=(3 3 3 3)
  arm() {
    [ "$mode" = at-write ] || return 0
    : >"$watch"
    /usr/bin/python3 "$watcher_script" "$pid" "$nth" "$stage" 8 "$folder" "$folder/users" >"$watch" 2>>"$log" &
    watcher=$!
    local tries=0
    while ! grep -q '^ready' "$watch" && kill -0 "$watcher" 2>/dev/null && [ $tries -lt 200 ]; do
      sleep 0.05
      tries=$((tries + 1))
    done
  }
  # After the act: the watcher's kill inside a write (or, when the act made fewer writes than chosen, a kill at
  # once), or the kill a random 0-0.25 s later. Sets ended (killed, or how the program ended by itself) and hit
  # (the temporary file the kill was sent at, "-" for none).
  local ended hit
  kill_now() {
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    local status=$?
    pid=""
    if [ $status -eq 137 ]; then ended=killed; else ended=exit-$status; fi
  }
  finish_act() {
    hit=-
    if [ "$mode" = at-write ]; then
      wait "$watcher" 2>/dev/null
      watcher=""
      local said
      sed "s/^/trial $trial watcher: /" "$watch" >>"$log"
      said=$(tail -1 "$watch")
      case "$said" in
      killed*)
        hit=$(echo "$said" | cut -d' ' -f2)
        [ "$nth" -gt "${writes[kind]}" ] && writes[kind]=$nth
        ;;
      *' after '[1-9]*' writes') writes[kind]=$(echo "$said" | awk '{print $(NF - 1)}') ;;
      esac
    else
      # A close request ends the program within a few hundredths of a second: its kills come sooner.
      if [ "$kind" -eq 1 ]; then
        sleep "$(printf '0.%03d' $((RANDOM % 40)))"
      else
        sleep "$(printf '0.%03d' $((RANDOM % 250)))"
      fi
      # KEEP_TRIALS also keeps a picture of the screen at each such kill.
      [ -n "${KEEP_TRIALS:-}" ] && import -window root "$work/kill$trial.png" 2>/dev/null
    fi
    kill_now
  }

  RANDOM=$((seed * 1000 + first))
  # A first start and an orderly end give the home its player, list and settings.
  local attempt starting="the first start"
  for ((attempt = 0; attempt < 3; ++attempt)); do
    if start; then
      kill -TERM "$pid"
      wait "$pid" 2>/dev/null
      pid=""
      break
    fi
  done
  local trial kind name left check orderly before_tmp before_files started
  for ((trial = first; trial <= kills; trial += streams)); do
    # Every stream goes through the four kinds in turn, each stream from another one.
    kind=$((((trial - first) / streams + first) % 4))
    name=$(echo level quit new-player delete | cut -d' ' -f$((kind + 1)))
    mode=random
    (((RANDOM % 100) < at_write)) && mode=at-write
    nth=$((1 + RANDOM % writes[kind]))
    stage=create
    ((RANDOM % 2)) && stage="write"
    before_tmp=$(temporaries)
    before_files=$(others)
    started=false
    starting="the start of trial $trial"
    for ((attempt = 0; attempt < 3; ++attempt)); do
      if start; then
        started=true
        break
      fi
      echo "trial $trial: the program did not reach its menu" >>"$log"
    done
    if ! $started; then
      echo "RESULT $trial $name $mode 0 unchecked ended=no-start hit=- players=-" >>"$log"
      continue
    fi
    # A start that follows a kill removes what the kill cut, and nothing else.
    [ "$trial" -gt "$first" ] && check_start $((trial - streams)) "$before_tmp" "$before_files"
    case $kind in
    0) # a level won: the first level of the first stage (digit 1 on the menu), its dialog's Play, the story
      # pages and the lesson dialog if they show, then the cheat key that ends the level.
      xdotool type --window "$window" 1 2>>"$log"
      sleep 0.5
      click 400 261 4
      click 364 399 4
      for _ in 1 2 3 4 5 6; do click 399 501 1.2; done
      click 400 250 1.5
      arm
      xdotool type --window "$window" u 2>>"$log"
      ;;
    1) # a quit: a close request, whose orderly end saves everything
      arm
      kill -TERM "$pid"
      ;;
    2) # a new player
      click 400 221 2.5
      click 400 367 2
      xdotool type --window "$window" --delay 30 "P$trial" 2>>"$log"
      arm
      xdotool key --window "$window" Return 2>>"$log"
      ;;
    3) # a deletion of the first player of the list
      click 400 221 2.5
      click 400 104 0.7
      click 502 412 2
      arm
      click 296 168 0
      ;;
    esac
    finish_act
    left=$(temporaries | wc -l)
    check=ok
    # A close request whose end came before the kill must have left the settings marked as ended in order.
    orderly=0
    [ "$kind" -eq 1 ] && [ "$ended" = exit-0 ] && orderly=1
    if ! MERVALE_CHECK_FOLDER=$folder MERVALE_CHECK_ORDERLY=$orderly "$checker" --gtest_filter='SavedFolderCheck.*' \
      >>"$log" 2>&1; then
      check=bad
    fi
    echo "RESULT $trial $name $mode $left $check ended=$ended hit=$hit" \
      "players=$(find "$folder/users" -maxdepth 1 -name 'user[0-9]*.dat' 2>/dev/null | wc -l)" >>"$log"
  done
  # The last kill's leftovers go at one more start.
  before_tmp=$(temporaries)
  before_files=$(others)
  starting="the last start"
  for ((attempt = 0; attempt < 3; ++attempt)); do
    if start; then
      check_start "$((trial - streams))" "$before_tmp" "$before_files"
      kill -TERM "$pid"
      wait "$pid" 2>/dev/null
      pid=""
      break
    fi
  done
  stop_all
}

for ((s = 1; s <= streams; ++s)); do
  stream "$s" &
  stream_pids+=($!)
done
for p in "${stream_pids[@]}"; do wait "$p"; done
stream_pids=()
