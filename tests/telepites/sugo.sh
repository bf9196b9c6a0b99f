#!/usr/bin/env bash
# The installed Velmora (cmake --install into a temporary DESTDIR, prefix /usr) opens its
# installed help pages on F1: the install layout and the program's help lookup agree.
# Usage: sugo.sh BUILD_DIR. Exits 77 (skipped) where Xvfb, openbox or xdotool is missing.
set -u
build=$1
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
work=$(mktemp -d)
app="" wm="" xvfb=""
cleanup() { [ -n "$app" ] && kill -9 "$app" 2>/dev/null; kill $wm $xvfb 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
sugo=$work/root/usr/share/velmora/Help/index.htm
[ -f "$sugo" ] || { echo "FAIL: no installed help page $sugo"; exit 1; }

# The desktop's opener, replaced by one that writes down what it was given.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/megnyitott"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH XDG_DATA_HOME=$work/share XDG_CONFIG_HOME=$work/config HOME=$work

. "$(dirname "$0")/../e2e/kepernyo.sh"
kepernyo_indit || exit 1

ablak() { # visible window whose title contains $1, waited for up to 30 s
  local w=""
  for _ in $(seq 1 300); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
"$work/root/usr/bin/Velmora" >"$work/program.log" 2>&1 & app=$!
v=$(ablak "adatbázis választás")
[ -n "$v" ] || { echo "FAIL: no database chooser"; cat "$work/program.log"; exit 1; }
xdotool windowactivate --sync "$v" >/dev/null 2>&1; xdotool key Return
m=$(ablak "Velmora:")
[ -n "$m" ] || { echo "FAIL: no main window"; cat "$work/program.log"; exit 1; }
sleep 1.5 # the splash fades
xdotool windowactivate --sync "$m" >/dev/null 2>&1; xdotool key F1
for _ in $(seq 1 100); do [ -s "$work/megnyitott" ] && break; sleep 0.1; done
[ -s "$work/megnyitott" ] || { echo "FAIL: F1 opened nothing"; exit 1; }
cel=$(head -n1 "$work/megnyitott")
ut=${cel#file://}
if [ "$(realpath "$ut" 2>/dev/null)" != "$(realpath "$sugo")" ]; then
  echo "FAIL: F1 opened $cel, expected $sugo"
  exit 1
fi
echo "F1 opened the installed help: $cel"
