#!/usr/bin/env python3
"""File-local functions (in an unnamed namespace, or static at namespace scope) that two sources of one target
define under the same name. The unity build puts a target's sources into shared units, where two such helpers
stop being private to their files: with different parameters they overload silently and a call may pick the
other file's helper. Test files are left out, as each sits in a namespace of its own inside its unit.
  scripts/file-local-names.py <folder>...      (one target's folders, relative to the current folder)
Prints "file:line: name (also in other-file:line)" per clash; exits 1 when there is one."""
import os
import re
import sys

KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "static_assert"}
TRAILER = re.compile(r"\s*(?:const\s*)?(?:noexcept\s*(?:\([^()]*\))?\s*)?(?:->\s*[^{}()]+)?$")


def defined_function(header):
    """(name, text before the name) when the text before a brace is a function's head, else None."""
    end = len(header)
    trailer = TRAILER.search(header)
    if trailer:
        end = trailer.start()
    if end == 0 or header[end - 1] != ")":
        return None
    depth = 0
    for k in range(end - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(header[k], 0)
        if depth == 0:
            break
    else:
        return None
    m = re.search(r"(?<![\w:~])([A-Za-z_]\w*)\s*$", header[:k])
    if not m or m.group(1) in KEYWORDS:
        return None
    pre = header[:m.start()]
    if "=" in re.sub(r"<[^<>]*>", "", pre) or re.search(r"\boperator\s*$", pre):
        return None
    return m.group(1), pre


def blank_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked out, newlines kept."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20]) if c == "R" and (i == 0 or not text[i - 1].isalnum()) else None
        if raw:
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def file_local_functions(path):
    code = blank_code(open(path, encoding="utf-8", errors="replace").read())
    found = []
    scopes = []  # per open brace: "ns", "anon", or "other"
    header_start = 0
    for i, c in enumerate(code):
        if c in ";":
            header_start = i + 1
        elif c == "{":
            header = code[header_start:i].strip()
            kind = "other"
            if re.search(r"(^|\s)namespace\s*$", header) or re.search(r'(^|\s)extern\s*""\s*$', header):
                kind = "anon" if header.endswith("namespace") else "ns"
            elif re.search(r"(^|\s)(inline\s+)?namespace\s+[\w:]+\s*$", header):
                kind = "ns"
            elif all(s in ("ns", "anon") for s in scopes) and not re.search(r"\b(class|struct|union|enum)\b", header):
                head = defined_function(header)
                if head and ("anon" in scopes or re.search(r"(^|\s)static\s", " " + head[1])):
                    lead = len(code[header_start:i]) - len(code[header_start:i].lstrip())
                    found.append((head[0], code.count("\n", 0, header_start + lead) + 1))
            scopes.append(kind)
            header_start = i + 1
        elif c == "}":
            if scopes:
                scopes.pop()
            header_start = i + 1
    return found


def main(folders):
    seen = {}
    clashes = []
    sources = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            sources += [os.path.join(root, f) for f in files if f.endswith(".cpp") and not f.endswith("_test.cpp")]
    for path in sorted(sources):
        for name, line in file_local_functions(path):
            first = seen.setdefault(name, (path, line))
            if first[0] != path:
                clashes.append(f"{path}:{line}: {name} (also file-local in {first[0]}:{first[1]})")
    for clash in clashes:
        print(clash + ": two sources of one target, so one unity unit may hold both; name it for its subject")
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
