# Sourced by scripts/test and scripts/demo: one Xvfb and one wineserver for
# the whole run, a Wine prefix inside build/, ended by wine_session_stop.
# wine_session_pick_tree then chooses which Windows build runs.

wine_session_start() {
  local root=$1
  # A 64-bit prefix runs 64-bit programs, and 32-bit ones where the kernel can.
  export WINE=/usr/lib/wine/wine64 WINELOADER=/usr/lib/wine/wine64 WINEARCH=win64
  export WINESERVER=/usr/lib/wine/wineserver
  export WINEPREFIX="$root/build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8

  local display=90
  while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  WINE_SESSION_XVFB_PID=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
  # A window manager, as on every desktop: without one Wine waits 2 s each
  # time a shown window is hidden. WINE_SESSION_WM=none leaves it out.
  if [ "${WINE_SESSION_WM:-openbox}" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    WINE_SESSION_WM_PID=$!
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  fi

  if [ ! -f "$WINEPREFIX/.project-ready" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$WINE" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
    # Chinese text needs a font with its glyphs behind the usual face names.
    local face
    for face in "Microsoft YaHei" "Microsoft YaHei UI" "微软雅黑" "SimSun" "Tahoma" "MS Shell Dlg"; do
      "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
    done
    "$WINESERVER" -w
    touch "$WINEPREFIX/.project-ready"
  fi
  # Keeps program starts at a few milliseconds instead of seconds.
  "$WINESERVER" -p
  "$WINE" cmd /c exit >/dev/null 2>&1 || true
  wine_session_keep_desktop "$root"
}

# One idle program for the whole session, so that Wine never closes and
# restarts the desktop between two programs (see desktop_keeper.c). A 64-bit
# program: every machine that runs Wine runs it, whichever build is tested.
wine_session_keep_desktop() {
  local root=$1
  local source="$root/scripts/lib/desktop_keeper.c" keeper="$root/build/wine-session/desktop_keeper.exe"
  if [ ! -f "$keeper" ] || [ "$keeper" -ot "$source" ]; then
    mkdir -p "$(dirname "$keeper")"
    x86_64-w64-mingw32-gcc -O2 -mwindows -o "$keeper" "$source"
  fi
  "$WINE" "$keeper" >/dev/null 2>&1 &
  WINE_SESSION_KEEPER_PID=$!
}

# Sets WIN_TREE to win32 when Wine's 32-bit loader runs the probe of the
# 32-bit build on this kernel (the shipped programs are tested then), else to
# win64, and points WINE at the loader of that tree.
wine_session_pick_tree() {
  local root=$1 status=0
  local probe="$root/build/win32/tools/loader_probe.exe"
  WINEDEBUG=-all timeout 60 /usr/lib/wine/wine "$probe" >/dev/null 2>&1 || status=$?
  if [ "$status" = 32 ]; then
    export WIN_TREE=win32 WINE=/usr/lib/wine/wine WINELOADER=/usr/lib/wine/wine
    echo "wine: this kernel runs 32-bit programs: using the shipped 32-bit build (build/win32)"
  else
    export WIN_TREE=win64
    echo "wine: this kernel cannot run 32-bit programs (probe status $status): using the 64-bit build (build/win64) of the same sources in place of the shipped 32-bit one"
  fi
}

wine_session_stop() {
  "${WINESERVER:-wineserver}" -k 2>/dev/null || true
  if [ -n "${WINE_SESSION_KEEPER_PID:-}" ]; then
    kill "$WINE_SESSION_KEEPER_PID" 2>/dev/null || true
    wait "$WINE_SESSION_KEEPER_PID" 2>/dev/null || true
  fi
  if [ -n "${WINE_SESSION_WM_PID:-}" ]; then
    kill "$WINE_SESSION_WM_PID" 2>/dev/null || true
    wait "$WINE_SESSION_WM_PID" 2>/dev/null || true
  fi
  if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then
    kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
  fi
}
