# Sourced by the scripts that drive the real program: a virtual 1280 x 1024 screen (Xvfb) with
# openbox on the first free display from :150. Sets DISPLAY and the process ids xvfb and wm,
# which the caller's cleanup kills. Returns 1 when no display is free.
kepernyo_indit() {
  local d n=""
  for d in $(seq 150 199); do [ -e /tmp/.X$d-lock ] || { n=$d; break; }; done
  [ -n "$n" ] || { echo "no free display"; return 1; }
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  for _ in $(seq 1 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  export DISPLAY=:$n
  openbox >/dev/null 2>&1 & wm=$!
  sleep 0.5
}
