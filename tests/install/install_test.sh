#!/usr/bin/env bash
# The installed game, as a Linux desktop sees it: `cmake --install` into a
# staging prefix lays out the program, its data, the menu entry, the AppStream
# file, the icons and the manual; the staged program finds its data from its
# own place, and the menu entry's Exec line starts the game under Xvfb.
#   install_test.sh BUILD_DIR
set -uo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
fails=0 passes=0
check() {  # check WHAT COMMAND...
  local what="$1"; shift
  if "$@" >"$stage/out" 2>&1; then echo "install: ok: $what"; passes=$((passes + 1))
  else echo "install: FAILED: $what"; sed 's/^/    /' "$stage/out" | tail -20; fails=$((fails + 1)); fi
}
id=org.palmclash.PalmClash
prefix="$stage/usr"
check "cmake --install into a staging prefix" cmake --install "$build" --prefix "$prefix"
for f in bin/palmclash share/palmclash/assets/scene/game.json "share/applications/$id.desktop" \
         "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/48x48/apps/$id.png" \
         "share/icons/hicolor/128x128/apps/$id.png" "share/icons/hicolor/256x256/apps/$id.png" \
         "share/icons/hicolor/scalable/apps/$id.svg" share/man/man6/palmclash.6; do
  check "installs $f" test -s "$prefix/$f"
done
for s in 48 128 256; do
  check "the ${s}px icon is a ${s}x${s} PNG" sh -c "file -b '$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png' | grep -q 'PNG image data, $s x $s'"
done
if command -v appstreamcli >/dev/null; then
  check "the AppStream file validates" appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
fi
check "the manual page formats" sh -c "man -l '$prefix/share/man/man6/palmclash.6' 2>/dev/null | grep -q 'slapping duel' || groff -man -Tascii '$prefix/share/man/man6/palmclash.6' | grep -q 'slapping duel'"
check "--version names the game and its version" sh -c "'$prefix/bin/palmclash' --version | grep -qx 'palmclash [0-9.]*'"
check "the installed game reads its data from its own prefix" sh -c "
  '$prefix/bin/palmclash' --headless --verbose --max-seconds 1 --data-dir '$stage/data' 2>&1 | grep -qx 'assets folder: $prefix/share/palmclash/assets'"

# The menu entry: its Exec line, run as a launcher would (with the staged
# bin/ first on PATH), opens the window under Xvfb and keeps running.
exec_line="$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")"
check "the menu entry has an Exec line" test -n "$exec_line"
if command -v xvfb-run >/dev/null; then
  cat >"$stage/launch.sh" <<LAUNCH
export PATH="$prefix/bin:\$PATH" XDG_DATA_HOME="$stage/xdg-data" XDG_STATE_HOME="$stage/xdg-state"
# In a sanitizer build: what SDL, D-Bus and the GL driver keep at exit is not ours.
export ASAN_OPTIONS="\${ASAN_OPTIONS:-}:detect_leaks=0"
# A launcher drops the field codes (%f, %u, ...); this entry has none.
$exec_line --verbose --max-seconds 3 >"$stage/game.log" 2>&1
echo "exit \$?" >>"$stage/game.log"
LAUNCH
  check "the menu entry's Exec line starts the game under Xvfb" sh -c "
    xvfb-run -a -s '-screen 0 1080x1920x24' sh '$stage/launch.sh'; cat '$stage/game.log';
    grep -q 'palmclash [0-9.]* desktop' '$stage/game.log' && grep -qx 'exit 0' '$stage/game.log'"
else
  echo "install: skipped: no xvfb-run, the menu entry was not started"
fi
echo "install: $passes passed, $fails failed"
[ "$fails" -eq 0 ]
