#!/usr/bin/env bash
# Files are made, written, renamed, removed and read by the file module (core/files) alone: it walks a path's
# folders without following another user's links, writes atomically and never waits on a FIFO. A call that opens a
# file by its path anywhere else bypasses all of that. Lists every such call in app/, kit/, resources/ and core/
# outside core/files, and fails when one is not in the allow-list, scripts/file-calls-allowed.txt, whose lines
# name the place (file|text of the call) and say why it may stay. An entry that allows nothing fails too, so the
# list says what the tree holds.
# The search is by text, not by type: a picture read by path is found by its argument's look (a string, a path
# variable, a built name), not by its type. The tests are not searched: they make their fixtures by path.
#   scripts/check-file-calls.sh [project folder]     (the folder defaults to this script's project)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
exec python3 - "$@" <<'PYTHON'
import os
import re
import sys

ALLOW_FILE = "scripts/file-calls-allowed.txt"
FOLDERS = ["app", "core", "kit", "resources"]
EXEMPT = "core/files/"
SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp", ".mm")


def strip_comments(text):
    """The source with comments blanked and string contents kept, line breaks kept so line numbers hold."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            while i < n and text[i] != "\n":
                i += 1
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_arguments(text, open_at):
    """The top-level arguments of the call whose parenthesis (or brace) is at open_at; None when unbalanced."""
    close = {"(": ")", "{": "}"}[text[open_at]]
    depth, args, start = 0, [], open_at + 1
    i = open_at
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
            if depth == 0:
                if c != close:
                    return None
                last = text[start:i].strip()
                if last or args:
                    args.append(last)
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i].strip())
            start = i + 1
        i += 1
    return None


PATH_WORD = re.compile(r"(path|file|name|folder|dir|directory)s?$", re.I)
PATH_CALLS = {"resourcePath", "filePath", "absoluteFilePath", "absolutePath", "canonicalFilePath", "fileName",
              "path", "decodeName", "fromStdString", "fromUtf8", "fromLocal8Bit", "fromLatin1", "toLocalFile",
              "arg", "QStringLiteral", "QLatin1String", "QString", "tr", "c_str"}


def looks_like_path(arg):
    """Whether an argument reads as a file's name rather than pixels, a device or a size."""
    a = arg.strip()
    if not a:
        return False
    if a.startswith("&"):
        return False  # a device (a buffer) or a pointer to pixels
    if a.startswith('"') or a.startswith('u"') or a.startswith('L"'):
        return not a.lstrip('uL').startswith('":')  # ":/..." is a resource compiled into the program
    depth, parts, start = 0, [], 0
    for i, c in enumerate(a):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "+" and depth == 0:
            parts.append(a[start:i])
            start = i + 1
    parts.append(a[start:])
    if len(parts) > 1:
        return any(looks_like_path(p) for p in parts)
    # A chain of calls and members is judged by its last link: what it gives is what the object is made from.
    depth, last = 0, 0
    for i, c in enumerate(a):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and (c == "." or a.startswith("->", i) or a.startswith("::", i)):
            last = i + (1 if c == "." else 2)
    link = a[last:].strip()
    m = re.match(r"^(\w+)\s*\((.*)\)$", link, re.S)
    if m and m.group(1) in ("QStringLiteral", "QLatin1String", "QString") and m.group(2).strip().startswith('"'):
        return looks_like_path(m.group(2))
    if m:
        return m.group(1) in PATH_CALLS
    if re.match(r"^\w+$", link):
        return bool(PATH_WORD.search(link))
    return False


def free_call(text, at):
    """Whether the name at position at is a call of the free (global or std) function, not a member or a
    declaration."""
    before = text[:at].rstrip()
    if before.endswith("::"):
        scope = re.search(r"(\w*)\s*::$", before)
        if scope.group(1) not in ("", "std"):
            return False
        before = before[: scope.start()].rstrip()
    if not before:
        return True
    if before.endswith(".") or before.endswith("->"):
        return False
    if re.search(r"\b(return|else|do|co_return)$", before):
        return True
    return before[-1] in "(=;{}!,|&?:)"


IMAGE_TYPES = r"QImage|QPixmap|QImageReader|QImageWriter|QIcon|QSvgRenderer|QMovie|QPicture|QBitmap"
RULES = []


def rule(kind, why):
    def register(fn):
        RULES.append((kind, why, fn))
        return fn
    return register


def regex_hits(pattern, flags=0):
    compiled = re.compile(pattern, flags)
    return lambda text: (m.start() for m in compiled.finditer(text))


RULES.append(("QFile", "a Qt file object on a path: write through AtomicFile, read through RegularFile",
              regex_hits(r"\b(?:new\s+)?Q(?:Save|Temporary|Lock)?File\b\s*(?:\w+\s*[({;]|[({])"
                         r"|make_(?:unique|shared)<\s*Q(?:Save|Temporary|Lock)?File\s*>")))
RULES.append(("QSettings", "settings on a file: Qt writes it itself, through every link it meets",
              regex_hits(r"\b(?:new\s+)?QSettings\b\s*(?:\w+\s*[({;]|[({])|make_(?:unique|shared)<\s*QSettings\s*>")))
RULES.append(("QDir", "a folder made, renamed or removed by path: FileSystem::openFolder and OpenFolder do it",
              regex_hits(r"\.\s*(?:mkpath|mkdir|rmpath|rmdir|removeRecursively)\s*\("
                         r"|\bQDir\s*\([^;]*?\)\s*\.\s*(?:remove|rename)\s*\(")))
RULES.append(("QFile::", "a file removed, renamed, copied or linked by path: FileSystem does it",
              regex_hits(r"\bQ(?:File|FileDevice)\s*::\s*(?:remove|rename|copy|link|moveToTrash|resize|"
                         r"setPermissions)\s*\(")))
RULES.append(("fstream", "a stream on a path: write through AtomicFile, read through RegularFile",
              regex_hits(r"\b(?:std::)?(?:basic_)?[oi]?fstream\b(?!\s*>)")))
RULES.append(("filesystem", "a file changed by path: FileSystem does it",
              regex_hits(r"\b(?:std::filesystem|fs)::(?:remove_all|remove|rename|create_directories|"
                         r"create_directory|copy_file|copy|create_symlink|create_hard_link|resize_file|"
                         r"permissions)\s*\(")))


@rule("open", "a file opened, made, renamed or removed by path: the file module does it")
def posix_calls(text):
    names = r"fopen|fopen64|freopen|open|open64|creat|rename|unlink|remove|mkdir|rmdir|symlink|link|mkfifo|" \
            r"truncate|chmod|chown|lchown"
    for m in re.finditer(r"\b(" + names + r")\s*\(", text):
        if not free_call(text, m.start()):
            continue
        args = call_arguments(text, m.end() - 1)
        if not args:
            continue
        if m.group(1) == "remove" and len(args) != 1:
            continue  # std::remove of the algorithms
        yield m.start()
    for m in re.finditer(r"\b(openat|openat2|unlinkat|renameat2?|mkdirat|symlinkat|linkat|fchmodat|mkfifoat)\s*\(",
                         text):
        args = call_arguments(text, m.end() - 1)
        if args and free_call(text, m.start()) and any("AT_FDCWD" in a for a in args):
            yield m.start()


@rule("picture", "a picture read or written by path: read the bytes through RegularFile::openForReading")
def picture_calls(text):
    # A picture object made, named or not, or made through make_unique/make_shared, from its first argument.
    made = r"\b(?:new\s+)?(?:" + IMAGE_TYPES + r")\b\s*(?:<[^>]*>)?\s*(\w+\s*)?([({])" \
           r"|make_(?:unique|shared)<\s*(?:" + IMAGE_TYPES + r")\s*>\s*(\()"
    for m in re.finditer(made, text):
        if (m.group(1) or "").strip() == "operator":
            continue
        args = call_arguments(text, m.start(2) if m.group(2) else m.start(3))
        if args and looks_like_path(args[0]):
            yield m.start()
    # load and save of a picture object of this file, or of one a call gave (a grab, a scaled copy); a file name
    # given to a reader or writer of any kind.
    pictures = set(re.findall(r"\b(?:" + IMAGE_TYPES + r")\s*[&*]?\s+(\w+)\s*[({;=]", text))
    for m in re.finditer(r"(\)|\b\w+)\s*(?:\.|->)\s*(load|save|setFileName)\s*\(", text):
        if m.group(2) != "setFileName" and m.group(1) != ")" and m.group(1) not in pictures:
            continue
        args = call_arguments(text, m.end() - 1)
        if args and looks_like_path(args[0]):
            yield m.start()


def load_allowed(errors):
    allowed = []
    if not os.path.exists(ALLOW_FILE):
        return allowed
    with open(ALLOW_FILE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = line.split("|", 2)
            if len(parts) != 3 or not all(p.strip() for p in parts):
                errors.append(f"{ALLOW_FILE}:{number}: not 'file|text of the call|why': {line}")
                continue
            allowed.append({"file": parts[0].strip(), "text": parts[1].strip(), "why": parts[2].strip(),
                            "line": number, "used": False})
    return allowed


def sources():
    for folder in FOLDERS:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name).replace(os.sep, "/")
                if path.endswith(SUFFIXES) and not path.startswith(EXEMPT):
                    yield path


errors = []
allowed = load_allowed(errors)
found = 0
for path in sources():
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    text = strip_comments(raw)
    lines = raw.split("\n")
    seen = set()
    for kind, why, hits in RULES:
        for at in hits(text):
            number = text.count("\n", 0, at) + 1
            if (number, kind) in seen:
                continue
            seen.add((number, kind))
            # The call's text: from the start of its line to the end of its statement, so an entry may name any part.
            start = text.rfind("\n", 0, at) + 1
            end = text.find(";", at)
            statement = " ".join(text[start: end + 1 if end >= 0 else None].split())
            entry = next((a for a in allowed if a["file"] == path and a["text"] in statement), None)
            if entry:
                entry["used"] = True
                continue
            found += 1
            errors.append(f"{path}:{number}: {lines[number - 1].strip()}\n    {kind}: {why}")
for entry in allowed:
    if not entry["used"]:
        errors.append(f"{ALLOW_FILE}:{entry['line']}: allows nothing ({entry['file']}|{entry['text']}): remove it")
for error in errors:
    print(error)
if errors:
    print(f"check-file-calls: {found} file call(s) by path outside core/files, {len(errors) - found} allow-list "
          "problem(s)")
    sys.exit(1)
PYTHON
