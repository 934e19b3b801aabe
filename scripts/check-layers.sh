#!/usr/bin/env bash
# Checks the layer rules of the framework and of the game over their sources (.inc files included) and names every
# file and include that breaks one:
#   - no framework file includes a game header;
#   - inside LumoAppFramework/, only platform/sdl/ and audio/backend/ include SDL or OpenGL headers; the game
#     includes none;
#   - every quoted include names its folder ("base/UniString.h", "game/model/Item.h"), and each folder includes
#     only the folders its line of the tables below allows;
#   - every folder under LumoAppFramework/ and game/ has a line in its table.
# Tests, benchmarks, fuzz harnesses and tools are not checked: they may include anything.
# Exit status 0 when every rule holds, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

root=LumoAppFramework

# Which framework folders each folder may include (its own among them). The layers from the bottom: base (the
# foundation), imagelib (image files), then the application framework: platform (the platform interface and the
# display), graphics (images, drawing, fonts; graphics/raster is the rasteriser and graphics/blit the pixel routes,
# both internal to graphics and below it), audio
# (sound and music managers), app (the application object and its parts), resources (the manifest and the
# resource manager), widget (widgets and dialogs). platform, graphics, audio and widget reach the application
# object where it is the design (its mutex, registered images, display, saturation table, update count, key
# hook); platform/sdl and audio/backend are the back ends that bind SDL and OpenGL, and only they include them.
# Only the SDL platform includes the back ends: the application gets them through the platform's factories.
declare -A allowed=(
  [base]="base"
  [imagelib]="base imagelib"
  [platform]="base platform app graphics"
  [platform/sdl]="base imagelib platform platform/sdl app audio audio/backend graphics widget"
  [app]="base imagelib platform app resources audio graphics widget"
  [resources]="base imagelib app audio graphics resources"
  [audio]="base app audio"
  [audio/backend]="base app audio audio/backend"
  [graphics]="base imagelib platform app graphics graphics/raster graphics/blit"
  [graphics/raster]="base graphics/raster"
  [graphics/blit]="base graphics/blit"
  [widget]="base platform app graphics widget"
)
# The only folders that may include SDL or OpenGL headers.
sdl_folders=" platform/sdl audio/backend "

# Sets key to the table key of a path below the framework root (a source file's folder, or an include's folder
# part). Without subshells: the check reads a few thousand lines.
key_of() {
  case "$1" in
  platform/sdl | platform/sdl/*) key=platform/sdl ;;
  audio/backend | audio/backend/*) key=audio/backend ;;
  graphics/raster | graphics/raster/*) key=graphics/raster ;;
  graphics/blit | graphics/blit/*) key=graphics/blit ;;
  */*) key=${1%%/*} ;;
  *) key=$1 ;;
  esac
}

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

# Every folder holding sources must have a line in the table (a new folder also needs its library in
# LumoAppFramework/CMakeLists.txt).
while IFS= read -r file; do
  rel=${file#"$root"/}
  if [[ $rel != */* ]]; then
    fail "$file: framework sources live in a layer folder, not in $root/ itself"
    continue
  fi
  key_of "${rel%/*}"
  if [ -z "${allowed[$key]+set}" ]; then
    fail "$file: the folder $root/$key/ has no line in the allowed-includes table of scripts/check-layers.sh"
  fi
done < <(find "$root" -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' -o -name '*.h.in' -o -name '*.inc' \) |
  sort)

# Every include line of the framework: file:line:text.
while IFS= read -r match; do
  file=${match%%:*}
  rest=${match#*:}
  line=${rest%%:*}
  text=${rest#*:}
  if [[ ! $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]]; then
    continue
  fi
  quote=${BASH_REMATCH[1]}
  name=${BASH_REMATCH[2]}
  if [ "$quote" = '"' ]; then
    where="$file:$line: #include \"$name\""
  else
    where="$file:$line: #include <$name>"
  fi
  rel=${file#"$root"/}
  [[ $rel != */* ]] && continue
  key_of "${rel%/*}"
  own=$key

  case "$name" in
  game/* | */game/* | ../*)
    fail "$where: framework code never includes the game (or anything outside the framework)"
    continue
    ;;
  esac

  case "$name" in
  SDL* | SDL2/* | GL/* | GLES* | EGL/* | KHR/* | OpenGL/* | */SDL*)
    if [[ $sdl_folders != *" $own "* ]]; then
      fail "$where: SDL and OpenGL headers belong in platform/sdl/ and audio/backend/ only, not in $own/"
    fi
    continue
    ;;
  esac

  [ "$quote" = '<' ] && continue
  if [[ $name != */* ]]; then
    fail "$where: includes name their folder (\"folder/${name##*/}\")"
    continue
  fi
  key_of "${name%/*}"
  target=$key
  if [ -z "${allowed[$target]+set}" ]; then
    fail "$where: \"$target/\" is no framework folder"
    continue
  fi
  [ -z "${allowed[$own]+set}" ] && continue
  if [[ " ${allowed[$own]} " != *" $target "* ]]; then
    fail "$where: $own/ may include only ${allowed[$own]// //, }/"
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$root" \
  --include='*.cpp' --include='*.c' --include='*.h' --include='*.hpp' --include='*.h.in' --include='*.inc' | sort)

# The game, bottom up: model (items, dish rules, drawing operations, shared globals and the BoardState hook), data
# (files and catalogues), ui (widget builders), board (the play field and its stations), screens, app (the
# application, its skin and the resource binding). A lower layer that must reach up goes through a hook the upper
# one installs (BoardState in game/model/GameGlobals.h). Every game folder may include the framework folders below
# (not its back ends, SDL or OpenGL); game/main.cpp, the program entry, includes anything of the game and the SDL
# platform's factory (platform/sdl/, whose factory header names no SDL type), which it installs.
game_root=game
game_framework="base imagelib platform app resources audio graphics widget"
entry_framework="$game_framework platform/sdl"
declare -A game_allowed=(
  [model]="model"
  [data]="model data"
  [ui]="model ui"
  [board]="model data ui board"
  [screens]="model data ui board screens"
  [app]="model data ui board screens app"
  [.]="model data ui board screens app"
)

while IFS= read -r file; do
  rel=${file#"$game_root"/}
  if [[ $rel != */* ]]; then
    [ "$rel" = main.cpp ] && continue
    fail "$file: game sources live in a layer folder, not in $game_root/ itself (only main.cpp does)"
    continue
  fi
  key=${rel%%/*}
  if [ -z "${game_allowed[$key]+set}" ]; then
    fail "$file: the folder $game_root/$key/ has no line in the game's allowed-includes table of scripts/check-layers.sh"
  fi
done < <(find "$game_root" -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' \) |
  sort)

while IFS= read -r match; do
  file=${match%%:*}
  rest=${match#*:}
  line=${rest%%:*}
  text=${rest#*:}
  if [[ ! $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]]; then
    continue
  fi
  quote=${BASH_REMATCH[1]}
  name=${BASH_REMATCH[2]}
  if [ "$quote" = '"' ]; then
    where="$file:$line: #include \"$name\""
  else
    where="$file:$line: #include <$name>"
  fi
  rel=${file#"$game_root"/}
  if [[ $rel == */* ]]; then own=${rel%%/*}; else own=.; fi

  case "$name" in
  SDL* | SDL2/* | GL/* | GLES* | EGL/* | KHR/* | OpenGL/* | */SDL*)
    fail "$where: the game never includes SDL or OpenGL headers (only the framework's back ends do)"
    continue
    ;;
  esac

  [ "$quote" = '<' ] && continue
  if [[ $name != */* ]]; then
    fail "$where: includes name their folder (\"game/<layer>/${name##*/}\" or a framework folder)"
    continue
  fi
  [ -z "${game_allowed[$own]+set}" ] && continue
  if [[ $name == game/* ]]; then
    part=${name#game/}
    target=${part%%/*}
    if [[ $part != */* || -z "${game_allowed[$target]+set}" || $target == . ]]; then
      fail "$where: \"game/$target/\" is no game folder"
      continue
    fi
    if [[ " ${game_allowed[$own]} " != *" $target "* ]]; then
      ownname=$own
      [ "$own" = . ] && ownname=main.cpp
      fail "$where: game/$ownname/ may include only game/${game_allowed[$own]// /\/, game\/}/ and the framework"
    fi
    continue
  fi
  key_of "${name%/*}"
  game_may=$game_framework
  [ "$own" = . ] && game_may=$entry_framework
  if [[ " $game_may " != *" $key "* ]]; then
    fail "$where: the game may include the framework folders ${game_may// //, }/ and game/, not \"$key/\""
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$game_root" \
  --include='*.cpp' --include='*.c' --include='*.h' --include='*.hpp' --include='*.inc' | sort)

if [ "$failures" -gt 0 ]; then
  echo "Layer check: $failures violation(s) of the layer rules (see README.md, Layout)." >&2
  exit 1
fi
echo "Layer check: every framework and game include keeps to its layer."
