#!/usr/bin/env bash
# The real program under Xvfb with a window manager, as a user sees it:
#   1. a first start at full screen keeps the main window's frame inside the screen;
#   2. the document editor and a list window reopen exactly where they were, time after time;
#   3. a huge stored size starts quickly and is cut to the screen.
# Usage: ablakok.sh PATH/TO/Velmora. Exits 77 (skipped) where Xvfb or openbox is missing.
set -u
program=$1
for tool in Xvfb openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
unset QT_QPA_PLATFORM
work=$(mktemp -d)
export XDG_DATA_HOME=$work/share XDG_CONFIG_HOME=$work/config HOME=$work
. "$(dirname "$0")/kepernyo.sh"
kepernyo_indit || exit 1
app=""
hibak=0
cleanup() { [ -n "$app" ] && kill -9 "$app" 2>/dev/null; kill "$wm" "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

hiba() { echo "FAIL: $*"; hibak=$((hibak + 1)); }
# Visible window whose title contains $1, waited for up to $2 seconds.
ablak() {
  local w=""
  for _ in $(seq 1 $(( $2 * 10 ))); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
# Frame of a window as "x y width height", from its client area and the frame extents.
keret() {
  local x y w h l r t b
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  local ext; ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)
  case "$ext" in *=*) ;; *) echo "unframed"; return ;; esac # the window manager is not done yet
  read -r l r t b < <(echo "$ext" | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# The frame once the window has settled (two equal readings in a row; a loaded machine may take
# a moment to map, place and size it).
nyugodt() {
  local elozo="" most
  for _ in $(seq 1 25); do
    most=$(keret "$1")
    [ "$most" = "$elozo" ] && [ "$most" != "unframed" ] && break
    elozo=$most
    sleep 0.2
  done
  echo "$most"
}
inside() { # frame inside the 1280 x 1024 screen
  local x y w h; read -r x y w h <<<"$2"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] || hiba "$1: frame $2 leaves the screen"
}
start() {
  "$program" >"$work/program.log" 2>&1 & app=$!
  local v; v=$(ablak "adatbázis választás" 30)
  [ -n "$v" ] || { hiba "no database chooser"; return 1; }
  xdotool windowactivate --sync "$v" >/dev/null 2>&1; xdotool key Return
  main=$(ablak "Velmora:" 30)
  [ -n "$main" ] || { hiba "no main window"; return 1; }
  sleep 1.5 # the splash fades, the list settles
}
stop() {
  xdotool windowactivate --sync "$main" >/dev/null 2>&1; xdotool key alt+F4
  # The close-time archive reminder (no archive yet): "Nem".
  local k; k=$(ablak "Kérdés" 5)
  [ -n "$k" ] && { xdotool windowactivate --sync "$k" >/dev/null 2>&1; xdotool key Escape; }
  for _ in $(seq 1 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$app" 2>/dev/null; app=""
}

# 1. First start, full screen.
if start; then
  f=$(nyugodt "$main"); inside "main window at full screen" "$f"
  echo "main window frame at full screen: $f"
  # 2. The editor, five times.
  elso=""
  for i in 1 2 3 4 5; do
    xdotool windowactivate --sync "$main" >/dev/null 2>&1; xdotool key F2
    e=$(ablak "Szerkesztés" 10)
    [ -n "$e" ] || { hiba "editor did not open ($i)"; break; }
    g=$(nyugodt "$e")
    [ -z "$elso" ] && { elso=$g; echo "editor frame: $g"; }
    [ "$g" = "$elso" ] || hiba "editor moved on opening $i: $g, first $elso"
    inside "editor" "$g"
    xdotool key Escape; sleep 0.5
  done
  # ... and a list window (resizable: its size is stored too).
  elso=""
  for i in 1 2 3 4; do
    xdotool windowactivate --sync "$main" >/dev/null 2>&1; xdotool key ctrl+m
    e=$(ablak "Megjegyzések" 10)
    [ -n "$e" ] || { hiba "notes list did not open ($i)"; break; }
    g=$(nyugodt "$e")
    [ -z "$elso" ] && { elso=$g; echo "notes list frame: $g"; }
    [ "$g" = "$elso" ] || hiba "notes list moved on opening $i: $g, first $elso"
    xdotool key Escape; sleep 0.5
  done
  stop
fi

# 3. A huge stored size, windowed.
ini=$work/share/Velmora/Velmora.ini
if [ -f "$ini" ]; then
  sed -i 's/^TeljesKep=.*/TeljesKep=0/; s/^Szeles=.*/Szeles=100000/; s/^Magas=.*/Magas=100000/' "$ini"
  t0=$(date +%s%N)
  if start; then
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    [ "$ms" -lt 15000 ] || hiba "start with a huge stored size took $ms ms"
    f=$(nyugodt "$main"); read -r _ _ w h <<<"$f"
    echo "main window frame with a huge stored size: $f, started in $ms ms"
    [ "$w" -le 1280 ] && [ "$h" -le 1024 ] || hiba "huge stored size kept: $f"
    stop
    grep -q '^Szeles=100000' "$ini" && hiba "the huge size was written back"
  fi
else
  hiba "no configuration file after the first run"
fi

echo "$hibak failed"
[ "$hibak" -eq 0 ]
