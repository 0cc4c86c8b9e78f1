#!/bin/sh
# An install into a temporary DESTDIR: the files are where they belong, the installed client runs
# headless from there with the data of its own prefix and takes a screenshot; and the Debian package
# builds with the runtime packages as its dependencies.
# Usage: install_test.sh BUILD_DIR WORK_DIR
set -eu
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /opt/torvane > "$work/install.log"
prefix="$work/root/opt/torvane"
for f in bin/torvane bin/torvane-server share/torvane/content/items.json share/torvane/content/maps.json \
         share/torvane/fonts.list share/torvane/res/x1/mainimage/modmenu.png share/torvane/res/x2/mainimage/modmenu.png \
         share/applications/torvane.desktop share/icons/hicolor/scalable/apps/torvane.svg; do
  test -e "$prefix/$f" || { echo "not installed: $f"; exit 1; }
done

printf 'frames 5\nscreenshot installed\nquit\n' > "$work/shot.script"
if ! XDG_DATA_HOME="$work/data" "$prefix/bin/torvane" --embedded-any-port --headless --script "$work/shot.script" \
      --screenshot-dir "$work/shots" > "$work/run.log" 2>&1; then
  cat "$work/run.log"
  exit 1
fi
grep -q "data from $prefix/share/torvane" "$work/run.log" || { echo "the installed client did not read its own data"; cat "$work/run.log"; exit 1; }
test -s "$work/shots/installed.png" || { echo "no screenshot"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/package/torvane_*.deb)
dpkg-deb --info "$deb" > "$work/info.txt"
for dep in libsdl2-2.0-0 libsdl2-ttf-2.0-0 zlib1g libpng16-16 libutf8proc2 libsodium23 fonts-dejavu-core; do
  grep -q "Depends:.*$dep" "$work/info.txt" || { echo "the package does not depend on $dep"; cat "$work/info.txt"; exit 1; }
done
dpkg-deb --contents "$deb" | grep -q './usr/bin/torvane$' || { echo "the package has no /usr/bin/torvane"; exit 1; }
echo "installed, ran and packaged: $deb"
