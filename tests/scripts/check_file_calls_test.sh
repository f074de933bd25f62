#!/usr/bin/env bash
# The file-call checker on a small program of its own: each way of opening, making, renaming or removing a file by
# its path outside core/files is planted in a source of its own, the program's objects are built, and the check
# must fail naming that source and the call; forms that touch no file by path, the file module itself and what
# the program is not made of must pass. A form the checker misses lets a write by path back in unseen.
#   tests/scripts/check_file_calls_test.sh <path to check-file-calls.sh>
set -uo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 <path to check-file-calls.sh>" >&2; exit 2; }
checker=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree

# The program varnetta of a room and a core, and a tool beside it that the program is not linked from.
mkdir -p "$tree"/app/shell "$tree"/core/{files,label} "$tree"/tools "$tree"/scripts
cat >"$tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(Planted LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg PrintSupport)
file(GLOB shell_sources CONFIGURE_DEPENDS app/shell/*.cpp)
list(FILTER shell_sources EXCLUDE REGEX ".*/main\\.cpp$")
add_library(varnetta_core STATIC core/files/Files.cpp core/label/Label.cpp)
add_library(varnetta_shell STATIC ${shell_sources})
target_link_libraries(varnetta_shell PUBLIC varnetta_core Qt6::Widgets Qt6::Svg Qt6::PrintSupport)
add_executable(varnetta app/shell/main.cpp)
target_link_libraries(varnetta PRIVATE varnetta_shell)
add_executable(tool tools/Tool.cpp)
# As the project's unity build: a unit in the tree's folder unity includes its sources by their path from the
# project.
option(PLANTED_UNITS "Compile each library in one unit" OFF)
function(planted_unit target)
  get_target_property(sources ${target} SOURCES)
  set(text "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(APPEND text "#include \"${relative}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/unity/${target}_0.cpp CONTENT "${text}")
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/unity/${target}_0.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
if(PLANTED_UNITS)
  planted_unit(varnetta_core)
  planted_unit(varnetta_shell)
endif()
EOF
echo 'int main() { return 0; }' >"$tree/app/shell/main.cpp"
printf '%s\n' '#include <fcntl.h>' '#include <unistd.h>' \
  'int files(const char* path) { int fd = ::open(path, O_RDONLY); ::unlink(path); return fd; }' \
  >"$tree/core/files/Files.cpp"
printf '%s\n' '#include <unistd.h>' 'int main(int, char** argv) { return ::unlink(argv[1]); }' >"$tree/tools/Tool.cpp"
echo 'int label() { return 1; }' >"$tree/core/label/Label.cpp"
printf '%s\n' '#include <QIcon>' 'QIcon allowed(const QString& installed) { return QIcon(installed); }' \
  >"$tree/app/shell/Allowed.cpp"
# What touches no file by path: pixels, bytes, descriptors, members and algorithms of the same names.
cat >"$tree/app/shell/Clean.cpp" <<'EOF'
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPdfWriter>
#include <QPixmap>
#include <algorithm>
#include <vector>
#include <fcntl.h>
int clean(int fd, QBuffer& buffer, const QByteArray& bytes, QString text, std::vector<int> v, int folder)
{
    QIcon icon(QPixmap::fromImage(QImage(10, 10, QImage::Format_ARGB32)));
    QImageReader reader(&buffer);
    QImage image;
    image.loadFromData(bytes);
    image.save(&buffer, "PNG");
    QFile file;
    file.open(fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle);
    QPdfWriter writer(&file);
    text.remove(0, 1);
    v.erase(std::remove(v.begin(), v.end(), 0), v.end());
    return icon.isNull() + ::openat(folder, "name", O_RDONLY);
}
EOF
printf '%s\n' '# source file|symbol|why' \
  'app/shell/Allowed.cpp|QIcon::QIcon(QString const&)|a picture of the install tree' \
  >"$tree/scripts/file-calls-allowed.txt"

# name ~ the planted source's text (\n: a new line) ~ the call the check must name (the start of its symbol)
cases=(
  'Alias~#include <filesystem>\nnamespace sf = std::filesystem;\nvoid planted(const sf::path& p) { sf::remove_all(p); }~std::filesystem::remove_all('
  'ImageParameter~#include <QImage>\nbool planted(const QImage& image, const QString& where) { return image.save(where); }~QImage::save(QString const&'
  'PixmapParameter~#include <QPixmap>\nbool planted(const QPixmap& shot, const QString& n) { return shot.save(n, "PNG"); }~QPixmap::save(QString const&'
  'PdfWriter~#include <QPdfWriter>\nvoid planted(const QString& path) { QPdfWriter writer(path); writer.newPage(); }~QPdfWriter::QPdfWriter(QString const&)'
  'PrinterFile~#include <QPrinter>\nvoid planted(QPrinter& printer, const QString& f) { printer.setOutputFileName(f); }~QPrinter::setOutputFileName('
  'StreamOnFile~#include <QFile>\n#include <QTextStream>\nstruct Log {\n    explicit Log(const QString& p) : file(p) {}\n    QFile file;\n};\nvoid planted(Log& log) { if (log.file.open(QIODevice::WriteOnly)) QTextStream(&log.file) << "x"; }\nLog* made(const QString& p) { return new Log(p); }~QFile::QFile(QString const&'
  'FileOpened~#include <QFile>\nbool planted(const QString& n) { QFile file; file.setFileName(n); return file.open(QIODevice::ReadOnly); }~QFile::open(QFlags<QIODeviceBase::OpenModeFlag>'
  'FileTypedef~#include <QFile>\nusing Out = QFile;\nvoid planted(const QString& n) { Out out(n); }~QFile::QFile(QString const&'
  'FileReference~#include <QFile>\nbool planted(const QString& n) { QFile file(n); QIODevice& device = file; return device.open(QIODevice::WriteOnly); }~QFile::QFile(QString const&'
  'FileNamedLater~#include <QFile>\nvoid planted(QFile& file, const QString& n) { file.setFileName(n); }~QFile::setFileName('
  'DirRemove~#include <QDir>\nbool planted(const QString& f, const QString& n) { QDir dir(f); return dir.remove(n); }~QDir::remove('
  'DirRename~#include <QDir>\nbool planted(const QString& f, const QString& a, const QString& b) { QDir dir(f); return dir.rename(a, b); }~QDir::rename('
  'DirMkpathMacro~#include <QDir>\n#define MAKE(p) QDir().mkpath(p)\nbool planted(const QString& f) { return MAKE(f); }~QDir::mkpath('
  'DirRemoveAll~#include <QDir>\nbool planted(QDir& dir) { return dir.removeRecursively(); }~QDir::removeRecursively('
  'Mkstemp~#include <cstdlib>\nint planted(char* name) { return mkstemp(name); }~mkstemp'
  'Mkdtemp~#include <cstdlib>\nchar* planted(char* name) { return mkdtemp(name); }~mkdtemp'
  'TemporaryDir~#include <QTemporaryDir>\nbool planted(const QString& path) { QTemporaryDir dir(path); return dir.isValid(); }~QTemporaryDir::QTemporaryDir('
  'TemporaryFile~#include <QTemporaryFile>\nbool planted() { QTemporaryFile file; return file.open(); }~QTemporaryFile::'
  'LockFile~#include <QLockFile>\nbool planted(const QString& path) { QLockFile lock(path); return lock.tryLock(); }~QLockFile::QLockFile('
  'Mknod~#include <sys/stat.h>\nint planted(const char* path) { return mknod(path, S_IFIFO | 0600, 0); }~mknod'
  'Utimensat~#include <fcntl.h>\n#include <sys/stat.h>\nint planted(const char* path) { return utimensat(AT_FDCWD, path, nullptr, 0); }~utimensat'
  'Fchownat~#include <fcntl.h>\n#include <unistd.h>\nint planted(const char* path) { return fchownat(AT_FDCWD, path, 0, 0, 0); }~fchownat'
  'DirectorySymlink~#include <filesystem>\nvoid planted(const std::filesystem::path& a, const std::filesystem::path& b) { std::filesystem::create_directory_symlink(a, b); }~std::filesystem::create_directory_symlink('
  'BareMkdir~#include <sys/stat.h>\nint planted(const char* path) { return mkdir(path, 0700); }~mkdir'
  'BareRmdir~#include <unistd.h>\nint planted(const char* path) { return rmdir(path); }~rmdir'
  'BareSymlink~#include <unistd.h>\nint planted(const char* a, const char* b) { return symlink(a, b); }~symlink'
  'BareChmod~#include <sys/stat.h>\nint planted(const char* path) { return chmod(path, 0600); }~chmod'
  'Open~#include <fcntl.h>\nint planted(const char* path) { return ::open(path, O_WRONLY | O_CREAT, 0600); }~open'
  'Fopen~#include <cstdio>\nstd::FILE* planted(const char* path) { return std::fopen(path, "wb"); }~fopen'
  'Unlink~#include <unistd.h>\nint planted(const char* path) { return unlink(path); }~unlink'
  'Rename~#include <cstdio>\nint planted(const char* a, const char* b) { return std::rename(a, b); }~rename'
  'Remove~#include <cstdio>\nint planted(const char* path) { return std::remove(path); }~remove'
  'OutputStream~#include <fstream>\n#include <string>\nvoid planted(const std::string& path) { std::ofstream out(path); out << 1; }~std::basic_ofstream<'
  'FilesystemRename~#include <filesystem>\nvoid planted(const std::filesystem::path& a, const std::filesystem::path& b) { std::filesystem::rename(a, b); }~std::filesystem::rename('
  'Settings~#include <QSettings>\nvoid planted(const QString& path) { QSettings settings(path, QSettings::IniFormat); settings.sync(); }~QSettings::QSettings('
  'SaveFile~#include <QSaveFile>\nbool planted(const QString& path) { QSaveFile out(path); return out.open(QIODevice::WriteOnly); }~QSaveFile::'
  'FileRemove~#include <QFile>\nbool planted(const QString& path) { return QFile::remove(path); }~QFile::remove('
  'ImageFromPath~#include <QImage>\nbool planted(const QString& path) { return QImage(path).isNull(); }~QImage::QImage(QString const&'
  'ImageLoad~#include <QImage>\nbool planted(QImage& image, const QString& path) { return image.load(path); }~QImage::load(QString const&'
  'PixmapFromPath~#include <QPixmap>\nbool planted(const QString& path) { return QPixmap(path).isNull(); }~QPixmap::QPixmap(QString const&'
  'ImageReader~#include <QImageReader>\nQImage planted(const QString& path) { QImageReader reader(path); return reader.read(); }~QImageReader::QImageReader(QString const&'
  'SvgFromPath~#include <QSvgRenderer>\nbool planted(const QString& path) { QSvgRenderer svg(path); return svg.isValid(); }~QSvgRenderer::QSvgRenderer(QString const&'
  'IconElsewhere~#include <QIcon>\nQIcon planted(const QString& installed) { return QIcon(installed); }~QIcon::QIcon(QString const&'
)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {
  "$checker" "$tree" >"$work/out" 2>&1
}

# The clean program passes, its one allowed call included; the file module and the tool are not read.
if ! check; then
  fail "the clean program does not pass"
  cat "$work/out"
fi

# Every planted form in a source of its own: the check fails and names each source with its call.
for row in "${cases[@]}"; do
  IFS='~' read -r name text symbol <<<"$row"
  printf '%b\n' "$text" >"$tree/app/shell/$name.cpp"
done
if check; then
  fail "the planted program passes"
fi
for row in "${cases[@]}"; do
  IFS='~' read -r name text symbol <<<"$row"
  if ! grep -Fq "app/shell/$name.cpp: calls $symbol" "$work/out"; then
    fail "app/shell/$name.cpp: the check does not name $symbol"
  fi
done
for clean in app/shell/Allowed.cpp app/shell/Clean.cpp core/files/Files.cpp tools/Tool.cpp; do
  if grep -Fq "$clean:" "$work/out"; then
    fail "$clean is named, though it calls nothing by path that the check may refuse"
    grep -F "$clean:" "$work/out"
  fi
done
[ "$failures" -eq 0 ] || cat "$work/out"
for row in "${cases[@]}"; do
  IFS='~' read -r name text symbol <<<"$row"
  rm "$tree/app/shell/$name.cpp"
done

# The allow-list: an entry that allows nothing, or gives no reason, or names another symbol of the file, fails.
cp "$tree/scripts/file-calls-allowed.txt" "$work/allowed"
echo 'app/shell/Clean.cpp|QFile::remove(QString const&)|nothing calls it' >>"$tree/scripts/file-calls-allowed.txt"
if check || ! grep -q 'allows nothing' "$work/out"; then
  fail "an entry that allows nothing passes"
fi
cp "$work/allowed" "$tree/scripts/file-calls-allowed.txt"
sed -i 's/|a picture of the install tree$/|/' "$tree/scripts/file-calls-allowed.txt"
if check; then
  fail "an entry without a reason passes"
fi
sed -i 's/|QIcon::QIcon(QString const&)|$/|QIcon::addFile(QString const\&, QSize const\&, QIcon::Mode, QIcon::State)|the icon/' \
  "$tree/scripts/file-calls-allowed.txt"
if check; then
  fail "an entry of another symbol lets the file's call pass"
fi
cp "$work/allowed" "$tree/scripts/file-calls-allowed.txt"
if ! check; then
  fail "the clean program does not pass again"
  cat "$work/out"
fi

# The test command's tree is read as it is, optimised, neither configured again nor given a tree of its own beside
# it: a source per object, or the program in unity units, where each call is named by the source its line is in,
# not by another source of its unit (the file module's, the allowed call's, the clean one's).
printf '%s\n' '#include <cstdio>' 'std::FILE* planted(const char* path) { return std::fopen(path, "wb"); }' \
  >"$tree/app/shell/Fopen.cpp"
printf '%s\n' '#include <unistd.h>' 'int unlinker(const char* path) { return ::unlink(path); }' \
  >"$tree/app/shell/Unlinker.cpp"
for row in 'plain|OFF' 'units|ON'; do
  IFS='|' read -r folder units <<<"$row"
  built=$work/$folder
  cmake -S "$tree" -B "$built" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANTED_UNITS=$units \
    >/dev/null 2>&1 || fail "$folder: the planted program is not configured"
  cmake --build "$built" >/dev/null 2>&1 || fail "$folder: the planted program does not build"
  if [ "$units" = ON ] && [ ! -f "$built/unity/varnetta_shell_0.cpp" ]; then
    fail "$folder: the program takes no unit"
  fi
  "$checker" --build "$built" "$tree" >"$work/out" 2>&1
  got=$?
  [ "$got" -eq 1 ] || fail "$folder: status $got, not 1"
  grep -Fq 'app/shell/Fopen.cpp: calls fopen' "$work/out" || fail "$folder: the fopen is not named by its source"
  grep -Fq 'app/shell/Unlinker.cpp: calls unlink' "$work/out" || fail "$folder: the unlink is not named by its source"
  for clean in app/shell/Allowed.cpp app/shell/Clean.cpp core/files/Files.cpp core/label/Label.cpp; do
    grep -Fq "$clean" "$work/out" && fail "$folder: $clean is named, though it calls nothing the check may refuse"
  done
  grep -q 'allows nothing' "$work/out" && fail "$folder: the allowed call is not found in its source"
  [ ! -e "$built/file-calls" ] || fail "$folder: a tree of the check's own was made beside it"
  grep -Fxq 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$built/CMakeCache.txt" || fail "$folder: configured again"
  [ "$failures" -eq 0 ] || cat "$work/out"
done
rm "$tree/app/shell/Fopen.cpp" "$tree/app/shell/Unlinker.cpp"

echo "check-file-calls: $failures failure(s) in ${#cases[@]} planted forms and 8 runs"
[ "$failures" -eq 0 ]
