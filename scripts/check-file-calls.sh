#!/usr/bin/env bash
# Files are made, written, renamed, removed and read by the file module (core/files) alone: it walks a path's
# folders without following another user's links, writes atomically and never waits on a FIFO. A call that opens a
# file by its path anywhere else bypasses all of that.
# The calls are read from the compiler, not from the text: every object file the program is linked from, outside
# core/files, is asked for the functions it calls from elsewhere (nm -C -u), so that no alias, typedef, macro,
# reference or parameter hides one: in the build tree the test command built, or in a tree of their own made for
# the check when there is none (a source per object, no optimisation). An object of a unity unit holds several
# sources: each call is given to the source its line is in, read from the debug information (readelf's
# relocations, addr2line's lines, inlined frames too). A call by path fails the check unless
# the allow-list, scripts/file-calls-allowed.txt, names its source and symbol and says why it may stay; an entry
# that allows nothing fails too, so the list says what the program holds.
usage() {
  cat <<'EOF'
usage: scripts/check-file-calls.sh [--build <folder>] [project folder]
  Reads the program's objects and fails on every call that opens, makes, renames or removes a
  file by its path outside core/files and is not in scripts/file-calls-allowed.txt. The objects are those of the
  build folder (build in the project, or the folder VARNETTA_BUILD_DIR names) when it is configured, else of
  <build folder>/file-calls, configured and built for the check.
  --build <folder>  the tree for the objects: a configured tree of the project, used as it is (with debug
                    information where the program takes unity units), or a new folder, configured for the check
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
for tool in cmake ninja nm readelf addr2line python3; do
  command -v "$tool" >/dev/null || { echo "check-file-calls: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

# A tree of the check's own: the program's libraries only, without what the check does not read; a source each,
# with the precompiled headers (which leave each object's calls its own source's). The autogen steps must not wait
# for every target the program waits for (the resources, the rooms' links alone): only the objects are wanted.
settings=(-DCMAKE_BUILD_TYPE= -DVARNETTA_UNITY=OFF -DVARNETTA_PCH=ON -DVARNETTA_BUILD_TESTS=OFF
  -DVARNETTA_BUILD_BENCH=OFF -DVARNETTA_WERROR=OFF -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF)
# Whether a folder holds a tree of this project, configured here.
configured() {
  local cache=$1/CMakeCache.txt
  [ -f "$cache" ] && [ -f "$1/build.ninja" ] && grep -Fxq "CMAKE_HOME_DIRECTORY:INTERNAL=$project" "$cache"
}
if [ -z "$tree" ]; then
  tree=${VARNETTA_BUILD_DIR:-build}
  configured "$tree" || tree=$tree/file-calls
fi
if ! configured "$tree"; then
  mkdir -p "$tree"
  if ! cmake -S . -B "$tree" -G Ninja "${settings[@]}" >"$tree/configure.log" 2>&1; then
    cat "$tree/configure.log"
    echo "check-file-calls: the tree $tree could not be configured"
    exit 1
  fi
  rm -f "$tree/configure.log"
fi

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
# A unity unit's object holds several sources, which the unit includes by their path from the project; its calls
# are told apart by the line each comes from. Only the file module's own objects are left unread.
units = {}
for obj, source in sources.items():
    path = os.path.join(project, source)
    if os.path.basename(os.path.dirname(path)) == "unity" and not os.path.relpath(path, tree).startswith(".."):
        with open(path, encoding="utf-8") as f:
            included = re.findall(r'^#include "([^"]+\.cpp)"$', f.read(), re.M)
        if included:
            units[obj] = included
objects = [o for o in objects if os.path.normpath(o) in units or
           not sources.get(os.path.normpath(o), "").startswith(EXEMPT)]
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


def code_path(path):
    """A file named by the debug information, relative to the project when it lies in it."""
    path = os.path.normpath(path)
    if os.path.isabs(path):
        return os.path.relpath(path, project) if not os.path.relpath(path, project).startswith("..") else path
    # The project's folder is written "." in the debug information, and the tree's as it lies in the project
    # (or "build" in a view's tree); a unit includes its sources by their path from the project.
    inside = os.path.relpath(tree, project)
    for prefix in (inside, "build"):
        if path.startswith(prefix + os.sep):
            return path[len(prefix) + 1:]
    return path


def has_lines(obj):
    sections = run("readelf", "-SW", obj)
    return sections.returncode == 0 and ".debug_line" in sections.stdout


def unit_calls(obj, included, wanted, sources_of):
    """Which of the unit's sources each wanted symbol is called from, by the debug information's line of each call
    (the innermost frame that is one of the unit's sources, else the innermost in the project). A call from a
    header's function the compiler kept out of line (a section of its own) is followed to that function's callers."""
    relocations = run("readelf", "-rW", obj)
    if relocations.returncode != 0:
        sys.exit(f"check-file-calls: readelf failed on {obj}: {relocations.stderr.strip()}")
    by_symbol = {}
    section = None
    for line in relocations.stdout.splitlines():
        m = re.match(r"^Relocation section '\.rela?(\.[^']*)'", line)
        if m:
            section = m.group(1) if m.group(1).startswith(".text") else None
            continue
        fields = line.split()
        if section and len(fields) >= 5 and re.fullmatch(r"[0-9a-f]+", fields[0]):
            by_symbol.setdefault(fields[4], []).append((section, fields[0]))

    def raw_chains(sites):
        per_section = {}
        for section, offset in sites:
            per_section.setdefault(section, []).append(offset)
        result = []
        for section, offsets in per_section.items():
            out = run("addr2line", "-a", "-i", "-e", obj, "-j", section, *["0x" + o for o in offsets])
            frames, found = None, []
            for line in out.stdout.splitlines():
                if line.startswith("0x"):
                    frames = []
                    found.append(frames)
                elif frames is not None:
                    frames.append(code_path(line.rsplit(":", 1)[0].split(" (discriminator")[0]))
            result += [(section, chain) for chain in found]
        return result

    # binutils' addr2line names the unit itself for a line of the line table's second file under DWARF 5 (the
    # first is the unit): a line the unit's text cannot hold, as the unit has no code of its own unless the
    # compiler repeats it there. Such a frame is that second file.
    unit = os.path.join("unity", os.path.basename(sources_of[obj]))
    second = None
    table = run("readelf", "--debug-dump=rawline", obj).stdout
    folders = dict(re.findall(r"^  (\d+)\t(?:\([^)]*\): )?(.+)$", table.split("The File Name Table")[0], re.M))
    names = re.findall(r"^  (\d+)\t(\d+)\t(?:\([^)]*\): )?(.+)$", table.split("The File Name Table", 1)[-1], re.M)
    entry = next(((d, n) for i, d, n in names if i == "1"), None)
    if entry and entry[0] in folders and re.search(r"^  DWARF Version:\s+5$", table, re.M):
        second = code_path(os.path.join(folders[entry[0]], entry[1]))

    def chains(sites):
        return [(section, [second if second and f.endswith(os.sep + unit) else f for f in chain])
                for section, chain in raw_chains(sites)]

    found = {}
    for raw, symbol in wanted.items():
        targets, seen = [raw], set()
        for _ in range(4):
            callers = []
            for target in targets:
                for section, chain in chains(by_symbol.get(target, [])):
                    # Not the tree's own files: a line in the unit's text is code the compiler made for it.
                    own = [f for f in chain if f in included] or \
                        [f for f in chain if not f.startswith(("..", "/", os.path.relpath(tree, project) + os.sep))]
                    if own:
                        found.setdefault(symbol, set()).add(own[0])
                    elif section.startswith(".text.") and section[6:] not in seen:
                        seen.add(section[6:])
                        callers.append(section[6:])
            if not callers:
                break
            targets = callers
    return found


# One nm for many objects: each line names its object. The mangled names are read beside the demangled ones, in
# the same order, so a unit's relocations can be matched to them.
calls = {}
for start in range(0, len(objects), 200):
    batch = objects[start:start + 200]
    demangled = run("nm", "-C", "-u", "-A", *batch)
    mangled = run("nm", "-u", "-A", *batch)
    if demangled.returncode != 0 or mangled.returncode != 0:
        sys.exit(f"check-file-calls: nm failed: {demangled.stderr.strip()}{mangled.stderr.strip()}")
    per_unit = {}
    for line, raw in zip(demangled.stdout.splitlines(), mangled.stdout.splitlines()):
        m = re.match(r"^(.*?):\s+U\s+(.*)$", line)
        r = re.match(r"^(.*?):\s+U\s+(.*)$", raw)
        if not m or not r:
            continue
        symbol = re.sub(r"@.*$", "", m.group(2)).strip()
        why = by_path(symbol)
        if not why:
            continue
        obj = os.path.normpath(m.group(1))
        if obj in units:
            per_unit.setdefault(obj, {})[re.sub(r"@.*$", "", r.group(2)).strip()] = symbol
            continue
        source = sources.get(obj, os.path.relpath(os.path.join(tree, m.group(1)), project))
        calls.setdefault((source, symbol), why)
    for obj, wanted in per_unit.items():
        if not has_lines(obj):
            sys.exit(f"check-file-calls: {obj} holds several sources and no debug information to tell their calls "
                     f"apart: build {tree} with it (RelWithDebInfo, as the scripts configure) or give --build a new "
                     f"folder")
        found = unit_calls(obj, units[obj], wanted, sources)
        for symbol in wanted.values():
            # A symbol no call of the unit's code names (a pointer to it in data) is the unit's as a whole.
            for source in found.get(symbol) or [f"{sources[obj]} (a unit of {', '.join(units[obj])})"]:
                calls.setdefault((source, symbol), by_path(symbol))
calls = {key: why for key, why in calls.items() if not key[0].startswith(EXEMPT)}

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
