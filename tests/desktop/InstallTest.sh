#!/usr/bin/env bash
# The installed suite as a desktop and Debian see it. One check per run:
#   InstallTest.sh tree|validate|mime|package BUILD_DIR
# tree: the files `make install` puts under DESTDIR; validate: each desktop
# file by its own validator; mime: the record type known by its content;
# package: the CPack .deb, its dependencies and lintian.
set -euo pipefail

what=$1
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
share=$root/usr/share
id=org.kelvane.kelvane

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

install_tree() {
  DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
}

expected_files() {
  local f size
  for f in kelvane tonarcs delvek kelvane-thumbnailer; do
    echo "usr/bin/$f"
    echo "usr/share/man/man1/$f.1.gz"
  done
  for size in 16 22 24 32 48 64 128 256; do
    echo "usr/share/icons/hicolor/${size}x${size}/apps/kelvane.png"
    echo "usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-tinkerloom-record.png"
  done
  echo usr/share/icons/hicolor/scalable/apps/kelvane.svg
  echo usr/share/icons/hicolor/scalable/mimetypes/application-x-tinkerloom-record.svg
  echo "usr/share/applications/$id.desktop"
  echo "usr/share/metainfo/$id.metainfo.xml"
  echo usr/share/mime/packages/kelvane.xml
  echo usr/share/thumbnailers/kelvane.thumbnailer
  echo usr/share/doc/kelvane/copyright
  echo usr/share/doc/kelvane/changelog.gz
}

case $what in
tree)
  install_tree
  diff <(expected_files | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
    fail "installed files differ from the expected list"
  for f in kelvane tonarcs delvek kelvane-thumbnailer; do
    [ -x "$root/usr/bin/$f" ] || fail "usr/bin/$f is not executable"
    "$root/usr/bin/$f" --version | grep -q "^$f " || fail "installed $f --version"
  done
  for size in 16 22 24 32 48 64 128 256; do
    for png in "$share/icons/hicolor/${size}x${size}"/*/*.png; do
      file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png is not $size x $size"
    done
  done
  for page in "$share"/man/man1/*.1.gz; do
    gzip -t "$page" || fail "$page is not gzip"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
  # PREFIX reaches CMAKE_INSTALL_PREFIX through make as well.
  DESTDIR=$tmp/other cmake --install "$build" --prefix /opt/kv >/dev/null
  [ -x "$tmp/other/opt/kv/bin/kelvane" ] || fail "--prefix /opt/kv not honoured"
  ;;

validate)
  install_tree
  desktop=$share/applications/$id.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  grep -qx 'Exec=kelvane %f' "$desktop" || fail "Exec line"
  grep -qx 'MimeType=application/x-tinkerloom-record;' "$desktop" || fail "MimeType line"
  grep -qx 'Icon=kelvane' "$desktop" || fail "Icon line"
  appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
    fail "metainfo does not launch the desktop file"
  grep -q '<screenshot type="default">' "$share/metainfo/$id.metainfo.xml" || fail "no screenshot"
  # update-mime-database refuses a type file it can't read.
  mkdir -p "$tmp/mime/packages"
  cp "$share/mime/packages/kelvane.xml" "$tmp/mime/packages/"
  XDG_DATA_HOME=$tmp update-mime-database "$tmp/mime" 2>"$tmp/mime.err" || fail "update-mime-database: $(cat "$tmp/mime.err")"
  [ ! -s "$tmp/mime.err" ] || fail "update-mime-database: $(cat "$tmp/mime.err")"
  grep -q 'application/x-tinkerloom-record' "$tmp/mime/types" || fail "type not registered"
  # The thumbnailer entry: its keys, and its Exec line run as a desktop runs it.
  thumb=$share/thumbnailers/kelvane.thumbnailer
  grep -qx '\[Thumbnailer Entry\]' "$thumb" || fail "thumbnailer group"
  grep -qx 'MimeType=application/x-tinkerloom-record;' "$thumb" || fail "thumbnailer MimeType"
  exec_line=$(sed -n 's/^Exec=//p' "$thumb")
  exec_line=${exec_line//%s/128}
  exec_line=${exec_line//%i/$build/examples/sample-game.ruv}
  exec_line=${exec_line//%o/$tmp/thumb.png}
  PATH=$root/usr/bin:$PATH env -u DISPLAY -u WAYLAND_DISPLAY $exec_line || fail "thumbnailer Exec line"
  file -b "$tmp/thumb.png" | grep -q '^PNG image data, 128 x 85,' || fail "thumbnail size"
  ;;

mime)
  install_tree
  XDG_DATA_HOME=$share update-mime-database "$share/mime"
  sample=$build/examples/sample-game.ruv
  cp "$sample" "$tmp/no-name"
  cp "$sample" "$tmp/named.ruv"
  cp "$sample" "$tmp/saved.sav"
  # An SPSS data file keeps its own type under the shared extension.
  { printf '$FL2@(#) SPSS DATA FILE'; head -c 300 /dev/zero; } >"$tmp/survey.sav"
  printf 'not a record at all\n' >"$tmp/text"
  # The format magic alone, without the signature, is not a record.
  { printf '\x11\x00\x11\x00\x00\x00\x00\x00NOTRUV!\x00'; head -c 300 /dev/zero; } >"$tmp/magic-only"
  type_of() {
    XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" |
      sed -n 's/^ *standard::content-type: //p'
  }
  for f in no-name named.ruv saved.sav; do
    got=$(type_of "$tmp/$f")
    [ "$got" = application/x-tinkerloom-record ] || fail "$f is '$got'"
  done
  for f in text magic-only survey.sav; do
    got=$(type_of "$tmp/$f")
    [ "$got" != application/x-tinkerloom-record ] || fail "$f taken for a record"
  done
  got=$(type_of "$tmp/survey.sav")
  [ "$got" = application/x-spss-sav ] || fail "survey.sav is '$got'"
  ;;

package)
  (cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
  deb=$(ls "$tmp"/pkg/kelvane_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
    [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
  done
  dpkg-deb -c "$deb" >"$tmp/contents"
  grep -q ' ./usr/bin/kelvane-thumbnailer$' "$tmp/contents" || fail "package lacks the thumbnailer"
  grep -q " ./usr/share/applications/$id.desktop$" "$tmp/contents" || fail "package lacks the desktop file"
  lintian --fail-on error "$deb" 2>/dev/null | tee "$tmp/lintian.log" || fail "lintian reports errors"
  ! grep -q '^E:' "$tmp/lintian.log" || fail "lintian reports errors"
  ;;

*)
  fail "unknown check $what"
  ;;
esac
echo "ok: $what"
