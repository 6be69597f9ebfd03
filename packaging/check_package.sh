#!/usr/bin/env bash
# Builds the Debian package from a finished build tree into a scratch folder,
# then checks its file list, its dependencies and that kordalmen-db runs from
# the unpacked tree.  check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/dist" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; exit 1; }
deb="$work/dist/kordalmen_${version}_amd64.deb"
[ -f "$deb" ] || { echo "missing $deb"; ls "$work/dist"; exit 1; }
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
fail=0
for f in /usr/bin/kordalmen /usr/bin/kordalmen-db /usr/share/applications/kordalmen.desktop \
         /usr/share/icons/hicolor/256x256/apps/kordalmen.png /usr/share/man/man1/kordalmen-db.1.gz; do
  grep -qx "$f" "$work/files" || { echo "package lacks $f"; fail=1; }
done
# Nothing but the programs and their shared files: no build or test leftovers.
if grep -v -e '/$' "$work/files" | grep -v -E '^/usr/(bin/kordalmen(-db)?|share/(applications|icons|man|doc)/.*)$'; then
  echo "unexpected files above"; fail=1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libsqlite3 libsodium qt6-qpa-plugins; do
  grep -q "$d" <<<"$depends" || { echo "Depends lacks $d: $depends"; fail=1; }
done
dpkg-deb -x "$deb" "$work/root"
out=$("$work/root/usr/bin/kordalmen-db" --version)
[ "$out" = "kordalmen-db $version" ] || { echo "--version printed '$out'"; fail=1; }
zcat "$work/root/usr/share/man/man1/kordalmen-db.1.gz" | grep -q '^\.TH KORDALMEN-DB 1' || { echo "bad man page"; fail=1; }
exit $fail
