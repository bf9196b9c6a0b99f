#!/usr/bin/env bash
# The real program on a generated office, as a user drives it, under Xvfb with a window manager:
# open from the chooser, column-title sorts, the "Kiadva" and "Tároló" filters on and off, and
# the detailed search by each method, and another program's write. The program notes every
# stretch its window did not answer (VELMORA_VALASZIDO: a 5 ms timer's late ticks); this script
# reports, per step, the longest one, the open time beside the raw ordered-id query, and the
# peak resident memory.
#
#   bench/ablak_meres.sh build/app/Velmora [DOCUMENTS]     (default 1000000)
#
# The database is the benchmarks' shared one (/tmp/velmora-bench/DOCUMENTS; `make bench` or
# build/bench/velmora_gen makes it). Needs Xvfb, openbox, xdotool, sqlite3.
set -u
program=$(readlink -f "$1")
docs=${2:-1000000}
db=/tmp/velmora-bench/$docs
[ -f "$db/velmora.db" ] || { echo "no database at $db: run make bench first"; exit 1; }
unset QT_QPA_PLATFORM
work=$(mktemp -d)
export XDG_DATA_HOME=$work/share XDG_CONFIG_HOME=$work/config HOME=$work
mkdir -p "$XDG_DATA_HOME/Velmora"
printf '[Adatbazis]\nConStr1=Meres;%s;\n' "$db" >"$XDG_DATA_HOME/Velmora/Velmora.ini"
. "$(dirname "$0")/../tests/e2e/kepernyo.sh"
kepernyo_indit || exit 1
setxkbmap hu 2>/dev/null
app=""
cleanup() { [ -n "$app" ] && kill -9 "$app" 2>/dev/null; kill "$wm" "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

now() { date +%s%3N; }
ablak() { # visible window whose title contains $1, up to $2 seconds; polls every 10 ms
  local w=""
  for _ in $(seq 1 $(( $2 * 100 ))); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1)
    [ -n "$w" ] && break
    sleep 0.01
  done
  echo "$w"
}
gaps=$work/gaps
touch "$gaps"
lepesek=()
# Longest gap noted between two moments.
leghosszabb() { awk -v a="$1" -v b="$2" '$1 >= a && $1 - $2 <= b && $2 > m {m = $2} END {print m + 0}' "$gaps"; }
lepes() { # name, then the action; the step lasts until 1.5 s of quiet after it
  local nev=$1; shift
  local t0; t0=$(now)
  "$@"
  sleep 1.5
  lepesek+=("$nev|$t0|$(now)")
}

# Raw twin of the open: the ordered ids and one screen of rows on a bare connection (the
# benchmark's own raw case, beside this build's program).
bench=$(dirname "$program")/../bench/velmora_bench
raw_ms=$("$bench" --benchmark_filter="BM_RawOpen/docs:$docs/" --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_RawOpen/ {printf "%d", $3}')

VELMORA_VALASZIDO=$gaps "$program" >/dev/null 2>&1 & app=$!
chooser=$(ablak "adatbázis választás" 20)
[ -n "$chooser" ] || { echo "no chooser"; exit 1; }
xdotool windowactivate --sync "$chooser" 2>/dev/null
sleep 1
t_enter=$(now)
xdotool key Return
main=$(ablak "Velmora:" 30)
t_main=$(now)
sleep 2
lepesek+=("megnyitás|$t_enter|$(now)")
xdotool windowactivate --sync "$main" 2>/dev/null
# The clicks below assume the full-screen main window: wait until the window manager has sized it.
for _ in $(seq 1 50); do
  w=$(xdotool getwindowgeometry "$main" 2>/dev/null | awk '/Geometry/ {split($2, a, "x"); print a[1]}')
  [ "${w:-0}" -ge 1270 ] && break
  sleep 0.1
done
sleep 1

# Column titles of the full-screen main window (1280 x 1024, its frame filling the work area).
cim() { xdotool mousemove "$1" 164 sleep 0.2 click 1; }
# ABLAK_KEP=/tmp/x keeps a screenshot after each sort, to see that the click sorted.
for x in 403 630 751 1002 92; do
  lepes "rendezés x=$x" cim "$x"
  [ -n "${ABLAK_KEP:-}" ] && import -window root "$ABLAK_KEP-$x.png"
done
szur_menu() { xdotool mousemove 90 99 sleep 0.2 click 1; sleep 0.4; }
kiadva() { szur_menu; xdotool key Up Return; }
lepes "Kiadva be" kiadva
lepes "Kiadva ki" kiadva
taroloBe() { szur_menu; xdotool key Down Return; sleep 1; xdotool key Return; }
taroloKi() { szur_menu; xdotool key Down Return; }
lepes "Tároló be" taroloBe
lepes "Tároló ki" taroloKi

# Another program commits (the layout version written back as it is: the smallest commit, and
# one that needs none of the program's functions); the window notices within a second and
# reads its lists again.
masikIr() {
  sqlite3 "$db/velmora.db" "PRAGMA user_version = $(sqlite3 "$db/velmora.db" 'PRAGMA user_version')"
  sleep 1.2
}
lepes "másik program ír" masikIr

keres() { # method (0, 1, 2), text
  xdotool key ctrl+t
  sleep 0.8
  xdotool type --delay 20 "$2"
  xdotool key Tab
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
  # Waits for the hits page (or the "none" message), then closes the window.
  sleep 3
  xdotool key Escape
  sleep 0.3
  xdotool key Escape
}
lepes "keresés 1. bér" keres 0 "bér"
lepes "keresés 1. jegy" keres 0 "jegy"
lepes "keresés 1. zsal" keres 0 "zsal"
lepes "keresés 1. üres" keres 0 ""
lepes "keresés 2. SZE-2024" keres 1 "SZE-2024"
lepes "keresés 3. SZE-2024/0001" keres 2 "SZE-2024/0001"

peak=$(awk '/VmHWM/ {print $2}' /proc/$app/status)
rss=$(awk '/VmRSS/ {print $2}' /proc/$app/status)
echo "documents: $docs"
echo "open: Enter in the chooser to the main window shown: $((t_main - t_enter)) ms (raw ordered ids: $raw_ms ms)"
legtobb=0
for l in "${lepesek[@]}"; do
  IFS='|' read -r nev a b <<<"$l"
  m=$(leghosszabb "$a" "$b")
  [ "$m" -gt "$legtobb" ] && legtobb=$m
  printf '  %-28s longest unanswered %5d ms\n' "$nev" "$m"
done
echo "longest unanswered stretch overall: $legtobb ms"
echo "resident memory: now $((rss / 1024)) MB, peak $((peak / 1024)) MB"
