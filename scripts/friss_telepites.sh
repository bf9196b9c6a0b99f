#!/usr/bin/env bash
# Installs a built package on a fresh, minimal Debian 12 (a throwaway chroot made by debootstrap)
# with apt, as an office machine would, then checks that both programs run there (the main window
# under Xvfb when it is installed, a screenshot into SCREENSHOT_FOLDER) and that removing the
# package leaves the user's data folder alone.
#   sudo scripts/friss_telepites.sh build/velmora_*.deb [SCREENSHOT_FOLDER]
# Needs root, network access to deb.debian.org and debootstrap; takes a few minutes.
set -euo pipefail
deb=$(realpath "$1")
shots=${2:-}
[ "$(id -u)" -eq 0 ] || { echo "run as root (chroot)"; exit 1; }
command -v debootstrap >/dev/null || { echo "apt-get install debootstrap"; exit 1; }
root=$(mktemp -d /tmp/velmora-friss.XXXXXX)
trap 'rm -rf "$root"' EXIT
benn() { chroot "$root" env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
benn apt-get update -qq
benn apt-get install -y -q "/tmp/$(basename "$deb")" | tail -n 3

# The maintenance tool on the command line: a new data folder made by the program itself.
benn sh -c 'Velmora_Upd --karbantartas; test $? -eq 2' && echo "Velmora_Upd runs"
# The main program on a virtual screen: the chooser, then the main window on the sample office.
# X clients reach the host's Xvfb through its abstract socket: the chroot shares the network.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  n=$(for d in $(seq 150 199); do [ -e /tmp/.X$d-lock ] || { echo $d; break; }; done)
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$root"' EXIT
  sleep 1
  export DISPLAY=:$n
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$root"' EXIT; fi
  benn env DISPLAY=":$n" Velmora >/dev/null 2>&1 &
  ablak() { for _ in $(seq 1 100); do w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1)
            [ -n "$w" ] && { echo "$w"; return; }; sleep 0.2; done; }
  v=$(ablak "adatbázis választás"); [ -n "$v" ] || { echo "FAIL: no database chooser"; exit 1; }
  xdotool windowactivate --sync "$v" key Return 2>/dev/null || xdotool key Return
  m=$(ablak "Velmora:"); [ -n "$m" ] || { echo "FAIL: no main window"; exit 1; }
  echo "Velmora shows its main window: $(xdotool getwindowname "$m")"
  if [ -n "$shots" ]; then sleep 3; mkdir -p "$shots"; import -window root "$shots/friss_fo.png" && echo "$shots/friss_fo.png"; fi
  xdotool key --window "$m" alt+F4; sleep 3
  benn Velmora_Upd --karbantartas /root/.local/share/Velmora/Data | tail -n 1
fi

mkdir -p "$root/root/.local/share/Velmora"
echo "megmarad" >"$root/root/.local/share/Velmora/proba.txt"
before=$(cd "$root/root/.local/share/Velmora" && find . -type f -exec md5sum {} + | sort)
benn apt-get purge -y -q velmora | grep -E '^(Removing|Purging)'
after=$(cd "$root/root/.local/share/Velmora" && find . -type f -exec md5sum {} + | sort)
[ ! -e "$root/usr/bin/Velmora" ] || { echo "FAIL: /usr/bin/Velmora left after purge"; exit 1; }
[ "$before" = "$after" ] || { echo "FAIL: the data folder changed on purge"; exit 1; }
echo "purged; the data folder is untouched ($(echo "$after" | wc -l) files)"
