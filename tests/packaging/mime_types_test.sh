#!/usr/bin/env bash
# The MIME types Kelvora installs, as a desktop sees them: the package's definitions and the
# system's own (shared-mime-info) go into a MIME database of their own in a temporary XDG data
# folder, and GIO types a table of files, among them the binary files of other programs whose
# extensions Kelvora also reads (NetCDF ".nc", Neo Geo Pocket ".ngc", tape images ".tap").
# Checks too that the desktop entry and the README name every type the definitions declare.
# Exits 77 (skipped) without update-mime-database or gio.
set -euo pipefail
source_dir=${1:?usage: mime_types_test.sh SOURCE_DIR}
mime_xml=$source_dir/gui/resources/desktop/kelvora-mime.xml
desktop_entry=$source_dir/gui/resources/desktop/kelvora.desktop
system_xml=/usr/share/mime/packages/freedesktop.org.xml

for tool in update-mime-database gio; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done
[ -f "$system_xml" ] || { echo "SKIP: $system_xml is missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/mime/packages" "$work/files"
cp "$system_xml" "$work/data/mime/packages/"
cp "$mime_xml" "$work/data/mime/packages/kelvora.xml"
XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/data" update-mime-database "$work/data/mime"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

content_type() {
  env -i PATH="$PATH" HOME="$work" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/data" GIO_USE_VFS=local \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}

# name | bytes as printf writes them | the type the file must have
cases=(
  'part.nc|G21 G90\nG0 X0 Y0\nG1 Z-1 F100\n|text/x-kelvora-gcode'
  'classic.nc|%%\nG90\nG0 Z2.\n|text/x-kelvora-gcode'
  'comment.nc|(a pocket)\nG21\n|text/x-kelvora-gcode'
  'netcdf.nc|CDF\001\000\000\000\000\000\000\000\000\000\000\000\012\000\000\000\001|application/x-netcdf'
  'netcdf4.nc|\211HDF\r\n\032\n\000\000\000\000\000\010\010\000\004\000\020\000|application/x-netcdf'
  'part.ngc|(rosette)\nG21 G90 G17\n|text/x-kelvora-gcode'
  'rom.ngc|COPYRIGHT BY SNK CORPORATION\000\000\000\000\000\000\000\020\000\000|application/x-neo-geo-pocket-color-rom'
  'part.cnc|G21\nG1 X10 F300\n|text/x-kelvora-gcode'
  'part.tap|G00G21G17G90G40G49G80\nG0 Z5\n|text/x-kelvora-gcode'
  'tape.tap|%%\r\n(1001)\r\nG90\r\n|text/x-kelvora-gcode'
  'numbered.tap|N10 G0 X0 Y0\nN20 G1 Z-1\n|text/x-kelvora-gcode'
  'spectrum.tap|\023\000\000\003hello     \033\000\000\200\033\000\000\001\002\003|application/octet-stream'
  'commodore.tap|C64-TAPE-RAW\001\000\000\000\377\377\000\000\060\060\060|application/octet-stream'
  'notes.tap|a list of tapes\n|text/plain'
  'pocket.prn|;;^IN;V 15;Z400,360,80;\n|application/x-kelvora-toolpath'
  'print.gcode|;FLAVOR:Marlin\nG28\n|text/x.gcode'
  'saved.kvd|\033Zerant Kelvora Document 090\000\000\000\000|application/x-kelvora-configuration'
  'renamed-configuration|\033Zerant Kelvora Document 090\000\000\000\000|application/x-kelvora-configuration'
  'letter.txt|G1 is a fine day\n|text/plain'
  'greeting|Good morning\n|text/plain'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name bytes expected <<<"$entry"
  # shellcheck disable=SC2059 # the table's bytes are printf formats
  printf "$bytes" >"$work/files/$name"
  got=$(content_type "$work/files/$name")
  [ "$got" = "$expected" ] || fail "$name is typed '$got', expected '$expected'"
done

# Text editors stay on offer for every text type.
for type in application/x-kelvora-toolpath text/x-kelvora-gcode text/x.gcode; do
  grep -qx "$type text/plain" "$work/data/mime/subclasses" || fail "$type has no text/plain parent"
done

declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime_xml")
listed=$(sed -n 's/^MimeType=//p' "$desktop_entry" | tr ';' '\n')
for type in $declared; do
  grep -qx "$type" <<<"$listed" || fail "the desktop entry does not name $type"
  grep -qF "\`$type\`" "$source_dir/README.md" || fail "README.md does not name $type"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures MIME check(s) failed"
  exit 1
fi
echo "MIME types: ${#cases[@]} files typed as expected"
