#!/usr/bin/env bash
# The file-call checker on small trees: each way of opening, making, renaming or removing a file by its path
# outside core/files must fail the check, and the forms that touch no file by path must pass. A form the checker
# misses lets a write by path back in unseen.
#   tests/scripts/check_file_calls_test.sh <path to check-file-calls.sh>
set -uo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 <path to check-file-calls.sh>" >&2; exit 2; }
checker=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

plant() {
  local root=$1 file
  rm -rf "$root"
  mkdir -p "$root"/app/{base,shell} "$root"/core/{files,label} "$root"/kit/usb "$root"/resources/generator \
    "$root"/scripts "$root"/tests/app
  for file in app/base/Source.cpp app/shell/Source.cpp core/files/Source.cpp core/label/Source.cpp \
    kit/usb/Source.cpp resources/generator/Source.cpp tests/app/Source_test.cpp; do
    printf '%s\n' '#include <QString>' 'void source(const QString& path);' >"$root/$file"
  done
  printf '%s\n' '# file|text|why' \
    'app/shell/Source.cpp|QIcon(iconFile)|a picture of the install tree' >"$root/scripts/file-calls-allowed.txt"
  echo 'QString iconFile; QIcon icon = QIcon(iconFile);' >>"$root/app/shell/Source.cpp"
}

# file ~ line added to it ~ expected: pass or fail ~ why
cases=(
  'app/base/Source.cpp~QFile file(path); file.open(QIODevice::WriteOnly);~fail~a QFile opened to write'
  'app/base/Source.cpp~auto* f = new QFile(path);~fail~a QFile made with new'
  'app/base/Source.cpp~QSaveFile out(path);~fail~a QSaveFile'
  'app/base/Source.cpp~QSettings settings(path, QSettings::IniFormat);~fail~settings on a file'
  'app/base/Source.cpp~return new QSettings(path, QSettings::IniFormat);~fail~settings on a file, made with new'
  'app/base/Source.cpp~QSettings settings;~fail~settings on the default file'
  'app/base/Source.cpp~QDir().mkpath(folder);~fail~a folder made by path'
  'app/base/Source.cpp~QDir(folder).mkdir(name);~fail~a folder made by path, mkdir'
  'app/base/Source.cpp~QDir(folder).remove(name);~fail~a file removed through QDir'
  'app/base/Source.cpp~QDir(folder).rename(a, b);~fail~a file renamed through QDir'
  'app/base/Source.cpp~dir.removeRecursively();~fail~a folder removed with all in it'
  'app/base/Source.cpp~QFile::remove(path);~fail~QFile::remove'
  'app/base/Source.cpp~QFile::rename(a, b);~fail~QFile::rename'
  'app/base/Source.cpp~QFile::copy(a, b);~fail~QFile::copy'
  'app/base/Source.cpp~QFile::link(a, b);~fail~QFile::link'
  'app/base/Source.cpp~const QImage picture(type.thumbnailPath);~fail~a picture from a path'
  'app/base/Source.cpp~const QImage p = QImage(path);~fail~a picture from a path, made as a value'
  'app/base/Source.cpp~QPixmap pixmap(folder + QStringLiteral("/a.png"));~fail~a pixmap from a built name'
  'app/base/Source.cpp~QImageReader reader(fileName);~fail~a picture reader on a file'
  'app/base/Source.cpp~QIcon icon(QStringLiteral("/usr/share/a.png"));~fail~an icon from a written path'
  'app/base/Source.cpp~QImage image; image.load(path);~fail~a picture loaded from a path'
  'app/base/Source.cpp~QPixmap shot; shot.save(path, "PNG");~fail~a picture saved to a path'
  'app/base/Source.cpp~std::ofstream out(path);~fail~an output stream'
  'core/label/Source.cpp~std::FILE* f = std::fopen(path.c_str(), "wb");~fail~fopen in the core'
  'core/label/Source.cpp~FILE* f = fopen(path.c_str(), "r");~fail~fopen without std'
  'core/label/Source.cpp~int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);~fail~::open'
  'kit/usb/Source.cpp~if (x) ::unlink(path.c_str());~fail~::unlink in the kit'
  'core/label/Source.cpp~std::rename(a.c_str(), b.c_str());~fail~rename'
  'core/label/Source.cpp~return unlink(path.c_str()) == 0;~fail~unlink without colons'
  'core/label/Source.cpp~std::remove(path.c_str());~fail~remove of a file'
  'core/label/Source.cpp~int fd = openat(AT_FDCWD, path, O_RDONLY);~fail~openat from the current folder is by path'
  'resources/generator/Source.cpp~std::ofstream out(path);~fail~the generator too, unless allowed'
  'core/label/Source.cpp~std::filesystem::remove_all(folder);~fail~a folder removed by path'
  'core/label/Source.cpp~  QDir()\n      .mkpath(folder);~fail~a call over two lines'
  'core/files/Source.cpp~int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);~pass~the file module itself'
  'core/files/Source.cpp~QFile::remove(path);~pass~the file module itself'
  'tests/app/Source_test.cpp~QFile::remove(path);~pass~the tests make fixtures by path'
  'app/base/Source.cpp~// QFile::remove(path);~pass~a comment'
  'app/base/Source.cpp~QIcon icon(pixmap);~pass~an icon from pixels'
  'app/base/Source.cpp~QIcon icon(QPixmap::fromImage(image));~pass~an icon from an image'
  'app/base/Source.cpp~QImage image(10, 10, QImage::Format_ARGB32);~pass~a picture of a size'
  'app/base/Source.cpp~QImageReader reader(&buffer);~pass~a reader on bytes'
  'app/base/Source.cpp~QImage image; image.loadFromData(bytes);~pass~a picture from bytes'
  'app/base/Source.cpp~QImage image; image.save(&buffer, "PNG");~pass~a picture into bytes'
  'app/base/Source.cpp~QIcon icon(QStringLiteral(":/icons/a.svg"));~pass~a resource compiled in'
  'app/base/Source.cpp~text.remove(0, 1); list.truncate(3);~pass~members of the same names'
  'app/base/Source.cpp~bool open(QString* error) override;~pass~a method declared open'
  'app/base/Source.cpp~FileSystem::rename(a, b); manager->save(path); folder->remove(name);~pass~the module and other managers'
  'core/label/Source.cpp~v.erase(std::remove(v.begin(), v.end(), 0), v.end());~pass~the algorithm remove'
  'core/label/Source.cpp~int fd = ::openat(folder.fd(), name, O_RDONLY);~pass~relative to an open folder'
  'core/label/Source.cpp~#include <fstream>~pass~the header alone'
  'app/base/Source.cpp~class QFile; class QSettings;~pass~declarations'
)

failures=0
plant "$work/tree"
if ! "$checker" "$work/tree" >"$work/out" 2>&1; then
  echo "FAIL: the clean tree does not pass"
  cat "$work/out"
  failures=$((failures + 1))
fi
for row in "${cases[@]}"; do
  IFS='~' read -r file text expected why <<<"$row"
  plant "$work/tree"
  printf '%b\n' "$text" >>"$work/tree/$file"
  if "$checker" "$work/tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file: $text: expected $expected, got $got ($why)"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done

# The allow-list: an entry lets its call stand only in its own file; one that allows nothing, or gives no
# reason, fails.
plant "$work/tree"
echo 'QIcon other = QIcon(iconFile);' >>"$work/tree/app/base/Source.cpp"
if "$checker" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: an entry allows its call in another file"
  failures=$((failures + 1))
fi
plant "$work/tree"
sed -i '/iconFile/d' "$work/tree/app/shell/Source.cpp"
if "$checker" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: an entry that allows nothing passes"
  failures=$((failures + 1))
fi
plant "$work/tree"
echo 'app/base/Source.cpp|QFile::remove(path);|' >>"$work/tree/scripts/file-calls-allowed.txt"
echo 'QFile::remove(path);' >>"$work/tree/app/base/Source.cpp"
if "$checker" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: an entry without a reason passes"
  failures=$((failures + 1))
fi

echo "check-file-calls: $failures failure(s) in $((${#cases[@]} + 4)) cases"
[ "$failures" -eq 0 ]
