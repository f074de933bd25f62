#!/usr/bin/env bash
# Files are made, written, renamed, removed and read by the file module (core/files) alone: it walks a path's
# folders without following another user's links, writes atomically and never waits on a FIFO. A call that opens a
# file by its path anywhere else bypasses all of that.
# The calls are read from the compiler, not from the text: every object file the program is linked from, outside
# core/files, is asked for the functions it calls from elsewhere (nm -C -u), so that no alias, typedef, macro,
# reference or parameter hides one. The objects are built a source per object, so each names its source: in the
# build tree the test command built (whose program takes no unity units), or in a tree of their own made for the
# check when there is none (no unity units, no optimisation). A call by path fails the check unless
# the allow-list, scripts/file-calls-allowed.txt, names its source and symbol and says why it may stay; an entry
# that allows nothing fails too, so the list says what the program holds.
usage() {
  cat <<'EOF'
usage: scripts/check-file-calls.sh [--build <folder>] [project folder]
  Reads the program's objects, a source each, and fails on every call that opens, makes, renames or removes a
  file by its path outside core/files and is not in scripts/file-calls-allowed.txt. The objects are those of the
  build folder (build in the project, or the folder VARNETTA_BUILD_DIR names) when it is configured, else of
  <build folder>/file-calls, configured and built for the check.
  --build <folder>  the tree for the objects: a configured tree of the project whose program takes no unity
                    units (VARNETTA_UNITY_PROGRAM off), used as it is, or a new folder, configured for the check
  The project folder defaults to this script's project. VARNETTA_CHECK_JOBS caps the compiles run at once
  (default: one per core).
EOF
}
set -euo pipefail
tree=""
project=""
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    --build)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "check-file-calls: --build needs a folder" >&2; usage >&2; exit 2; }
      tree=$2
      shift 2 ;;
    -*) echo "check-file-calls: unknown option: $1" >&2; usage >&2; exit 2 ;;
    *)
      [ -z "$project" ] || { echo "check-file-calls: one project folder only: $1" >&2; usage >&2; exit 2; }
      project=$1
      shift ;;
  esac
done
given_project=$project
project=${project:-$(dirname "$0")/..}
[ -d "$project" ] || { echo "check-file-calls: no such folder: $project" >&2; exit 2; }
project=$(cd "$project" && pwd)
cd "$project"
# A build folder outside the project holds a view of it and the tree in its folder build (scripts/build-env.sh,
# varnetta_tree): its tree is configured from the view, which is then the project.
if [ -z "$given_project" ]; then
  given=${tree:-${VARNETTA_BUILD_DIR:-}}
  view=""
  if [ -n "$given" ] && [ -e "$given/.varnetta-view" ]; then
    view=$given
    [ -n "$tree" ] || tree=$given/build
  elif [ -n "$given" ] && [ -e "$(dirname "$given")/.varnetta-view" ]; then
    view=$(dirname "$given")
  fi
  if [ -n "$view" ]; then
    tree=$(cd "$tree" 2>/dev/null && pwd || echo "$tree")
    project=$(cd "$view" && pwd)
    cd "$project"
  fi
fi
for tool in cmake ninja nm python3; do
  command -v "$tool" >/dev/null || { echo "check-file-calls: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

# A tree of the check's own: the program's libraries only, without what the check does not read; a source each,
# with the precompiled headers (which leave each object's calls its own source's). The autogen steps must not wait
# for every target the program waits for (the resources, the rooms' links alone): only the objects are wanted.
settings=(-DCMAKE_BUILD_TYPE= -DVARNETTA_UNITY=OFF -DVARNETTA_PCH=ON -DVARNETTA_BUILD_TESTS=OFF
  -DVARNETTA_BUILD_BENCH=OFF -DVARNETTA_WERROR=OFF -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF)
# A tree of this project: its program's objects a source each (1), several (2), or not configured here (0).
objects_per_source() {
  local cache=$1/CMakeCache.txt
  [ -f "$cache" ] && [ -f "$1/build.ninja" ] && grep -Fxq "CMAKE_HOME_DIRECTORY:INTERNAL=$project" "$cache" ||
    { echo 0; return; }
  grep -Eq '^VARNETTA_UNITY:[A-Z]*=OFF$' "$cache" && { echo 1; return; }
  # A tree configured before the setting existed takes its default now.
  grep -Eq '^VARNETTA_UNITY_PROGRAM:[A-Z]*=' "$cache" || cmake -S . -B "$1" >/dev/null 2>&1 || true
  if grep -Eq '^VARNETTA_UNITY_PROGRAM:[A-Z]*=OFF$' "$cache"; then echo 1; else echo 2; fi
}
if [ -z "$tree" ]; then
  tree=${VARNETTA_BUILD_DIR:-build}
  [ "$(objects_per_source "$tree")" = 1 ] || tree=$tree/file-calls
fi
case $(objects_per_source "$tree") in
  1) ;;
  2) echo "check-file-calls: $tree compiles the program a few sources per object (VARNETTA_UNITY_PROGRAM=ON), so" \
       "a call cannot be told by its source: name the test command's tree or a new folder with --build" >&2
     exit 1 ;;
  *) mkdir -p "$tree"
     if ! cmake -S . -B "$tree" -G Ninja "${settings[@]}" >"$tree/configure.log" 2>&1; then
       cat "$tree/configure.log"
       echo "check-file-calls: the tree $tree could not be configured"
       exit 1
     fi
     rm -f "$tree/configure.log" ;;
esac

exec python3 - "$project" "$tree" <<'PYTHON'
import json
import os
import re
import shlex
import subprocess
import sys

project, tree = sys.argv[1], os.path.abspath(sys.argv[2])
ALLOW_FILE = "scripts/file-calls-allowed.txt"
EXEMPT = "core/files/"


def run(*args):
    return subprocess.run(args, cwd=tree, capture_output=True, text=True)


def query(target):
    """The explicit and implicit inputs of a ninja target, order-only ones left out."""
    out = run("ninja", "-t", "query", target)
    if out.returncode != 0:
        sys.exit(f"check-file-calls: ninja cannot query {target}: {out.stderr.strip()}")
    explicit, implicit, reading = [], [], False
    for line in out.stdout.splitlines():
        if line.startswith("  input:"):
            reading = True
        elif line.startswith("  outputs:"):
            reading = False
        elif reading and line.strip():
            item = line.strip()
            if item.startswith("||"):
                continue
            if item.startswith("|"):
                implicit.append(item[1:].strip())
            else:
                explicit.append(item)
    return explicit, implicit


# The build file first, so that a source added since the last configure is in it.
regenerate = run("ninja", "build.ninja")
if regenerate.returncode != 0:
    print(regenerate.stdout[-20000:], regenerate.stderr[-5000:])
    sys.exit(f"check-file-calls: the build file of {tree} could not be made again")
# The program is the executable CMake links for the target varnetta; its objects are its own and those of the
# archives of this tree it links.
targets = run("ninja", "-t", "targets", "all").stdout.splitlines()
program = next((line.split(":")[0] for line in targets
                if re.search(r": CXX_EXECUTABLE_LINKER__varnetta_\w*$", line) and
                os.path.basename(line.split(":")[0]) == "varnetta"), None)
if program is None:
    sys.exit(f"check-file-calls: {tree} links no program varnetta")
explicit, implicit = query(program)
objects = [item for item in explicit if item.endswith(".o")]
for item in explicit + implicit:
    if item.endswith(".a") and not os.path.isabs(item):
        objects += [o for o in query(item)[0] if o.endswith(".o")]

# Each object's source, from the compile commands.
sources = {}
with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as f:
    for entry in json.load(f):
        words = shlex.split(entry["command"])
        if "-o" in words:
            source = os.path.relpath(os.path.join(entry["directory"], entry["file"]), project)
            sources[os.path.normpath(os.path.relpath(os.path.join(entry["directory"], words[words.index("-o") + 1]),
                                                     tree))] = source
objects = [o for o in objects if not sources.get(os.path.normpath(o), "").startswith(EXEMPT)]
if not objects:
    sys.exit(f"check-file-calls: {tree} makes the program of no object, so there is nothing to read")

build = subprocess.run(["ninja", "-C", tree, f"-j{os.environ.get('VARNETTA_CHECK_JOBS', os.cpu_count() or 2)}",
                        *objects], capture_output=True, text=True)
if build.returncode != 0:
    print(build.stdout[-20000:], build.stderr[-5000:])
    sys.exit("check-file-calls: the program's objects did not build")

# What opens, makes, renames or removes a file by its path, as the demangled symbol names it; each with why it is
# the file module's.
# The calls relative to a folder (openat, unlinkat, mkdirat, renameat...) are the module's own safe form, which code
# elsewhere uses with a folder the module held open; a symbol cannot tell that from the current folder
# (AT_FDCWD), so they are left out. Those that change a file's owner, mode or times are not.
C_CALLS = ("open open64 __open_2 __open64_2 creat creat64 fopen fopen64 freopen freopen64 opendir mkdir rmdir rename "
           "unlink remove link symlink mknod __xmknod mkfifo truncate truncate64 chmod fchmodat lchmod chown lchown "
           "fchownat utime utimes lutimes futimesat utimensat mkstemp mkstemp64 mkostemp mkostemp64 mkstemps "
           "mkstemps64 mkostemps mkostemps64 mkdtemp tmpnam tempnam").split()
FS_CALLS = ("absolute canonical copy copy_file copy_symlink create_directories create_directory "
            "create_directory_symlink create_hard_link create_symlink current_path equivalent file_size "
            "hard_link_count is_empty last_write_time permissions proximate read_symlink relative remove remove_all "
            "rename resize_file space status symlink_status temp_directory_path weakly_canonical").split()
RULES = [
    (r"(?:" + "|".join(map(re.escape, C_CALLS)) + r")",
     "a file opened, made, renamed or removed by path: the file module does it"),
    (r"std::filesystem::(?:__cxx11::)?(?:" + "|".join(FS_CALLS) + r")(?:\[abi:cxx11\])?\(.*",
     "the disk reached by path through std::filesystem: FileSystem does it"),
    (r"std::filesystem::(?:__cxx11::)?(?:recursive_)?directory_iterator::(?:recursive_)?directory_iterator\(.*path.*",
     "a folder read by path: OpenFolder::openForListing does it"),
    (r"std::basic_(?:i|o)?fstream<.*>::(?:basic_(?:i|o)?fstream\((?!\)|std::basic_(?:i|o)?fstream).*|open\(.*)"
     r"|std::basic_filebuf<.*>::open\(.*",
     "a stream on a path: write through AtomicFile, read through RegularFile"),
    (r"Q(?:Save)?File::Q(?:Save)?File\(QString const&.*|Q(?:Save)?File::open\(QFlags<QIODeviceBase::OpenModeFlag>.*"
     r"|Q(?:Save)?File::setFileName\(.*|QSaveFile::commit\(.*"
     r"|Q(?:File|FileDevice)::(?:remove|rename|copy|link|moveToTrash|resize|setPermissions)\(.*",
     "a Qt file on a path: write through AtomicFile, read through RegularFile, change through FileSystem"),
    (r"QTemporaryFile::(?:QTemporaryFile|open|setFileTemplate|createNativeFile|rename)\(.*"
     r"|QTemporaryDir::QTemporaryDir\(.*|QLockFile::QLockFile\(.*",
     "a temporary file, folder or lock by path (TMPDIR's): WorkFolder makes them"),
    (r"QDir::(?:mkdir|mkpath|rename|remove|removeRecursively|rmdir|rmpath)\(.*",
     "a folder made, renamed or removed by path: FileSystem::openFolder and OpenFolder do it"),
    (r"QSettings::QSettings\(.*", "settings on a file: Qt writes it itself, through every link it meets"),
    (r"Q(?:Image|Pixmap)::(?:Q(?:Image|Pixmap)|load|save)\(QString const&.*|QBitmap::QBitmap\(QString const&.*"
     r"|QImage(?:Reader|Writer)::(?:QImage(?:Reader|Writer)\(QString const&.*|setFileName\(.*)"
     r"|QIcon::(?:QIcon\(QString const&.*|addFile\(.*)|QSvgRenderer::(?:QSvgRenderer|load)\(QString const&.*"
     r"|QMovie::(?:QMovie\(QString const&.*|setFileName\(.*)|QPicture::(?:load|save)\(QString const&.*"
     r"|QFontDatabase::addApplicationFont\(.*|QImageCapture::captureToFile\(.*",
     "a picture read or written by path: read the bytes through RegularFile::openForReading"),
    (r"QPdfWriter::QPdfWriter\(QString const&.*|QPrinter::setOutputFileName\(.*|QMediaRecorder::setOutputLocation\(.*"
     r"|QTextDocumentWriter::(?:QTextDocumentWriter\(QString const&.*|setFileName\(.*)",
     "a document written to a path: write into a file the file module made"),
]
RULES = [(re.compile(pattern), why) for pattern, why in RULES]


def by_path(symbol):
    return next((why for pattern, why in RULES if pattern.fullmatch(symbol)), None)


# One nm for many objects: each line names its object.
calls = {}
for start in range(0, len(objects), 200):
    out = run("nm", "-C", "-u", "-A", *objects[start:start + 200])
    if out.returncode != 0:
        sys.exit(f"check-file-calls: nm failed: {out.stderr.strip()}")
    for line in out.stdout.splitlines():
        m = re.match(r"^(.*?):\s+U\s+(.*)$", line)
        if not m:
            continue
        symbol = re.sub(r"@.*$", "", m.group(2)).strip()
        why = by_path(symbol)
        if why:
            source = sources.get(os.path.normpath(m.group(1)), os.path.relpath(os.path.join(tree, m.group(1)), project))
            calls.setdefault((source, symbol), why)

errors = []
allowed = []
if os.path.exists(os.path.join(project, ALLOW_FILE)):
    with open(os.path.join(project, ALLOW_FILE), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|", 2)]
            if len(parts) != 3 or not all(parts):
                errors.append(f"{ALLOW_FILE}:{number}: not 'source file|symbol|why': {line}")
                continue
            allowed.append({"file": parts[0], "symbol": " ".join(parts[1].split()), "line": number, "used": False})

found = 0
for (source, symbol), why in sorted(calls.items()):
    entry = next((a for a in allowed if a["file"] == source and a["symbol"] == symbol), None)
    if entry:
        entry["used"] = True
        continue
    found += 1
    errors.append(f"{source}: calls {symbol}\n    {why}")
for entry in allowed:
    if not entry["used"]:
        errors.append(f"{ALLOW_FILE}:{entry['line']}: allows nothing ({entry['file']}|{entry['symbol']}): remove it")
for error in errors:
    print(error)
if errors:
    print(f"check-file-calls: {found} file call(s) by path outside core/files, {len(errors) - found} allow-list "
          f"problem(s), in {len(objects)} objects")
    sys.exit(1)
print(f"check-file-calls: no file call by path outside core/files beyond the allow-list, in {len(objects)} objects")
PYTHON
