#!/usr/bin/env python3
"""The layer rules on what the compiler opened, as ninja's dependency lists hold it (ninja -t deps).

Each object lists the files it was compiled from in the order the compiler first opened them. Its own sources are
the project's .c/.cpp files among them (a unity unit lists all of its sources), and every rule of their folders
applies to every file of the list: whatever the include looked like (a macro, a comment inside, a .inc file), the
file it reached is here.

    layer-deps.py <project> <build folder> <ninja -t deps output> <room=below,below ...> <plain folders>
                  <ninja -t targets all output>

Prints one line per file an object may not include, then "CHECKED <objects> <plain folders seen>".
"""
import os
import sys

project, build, listing, order, plain, targets = sys.argv[1:7]
project = os.path.realpath(project)
build = os.path.realpath(build)
below = {}
for pair in order.split():
    room, downs = pair.split("=", 1)
    below[room] = {d for d in downs.split(",") if d}
plain = plain.split()
SOURCES = (".c", ".cc", ".cpp", ".cxx")

placed_cache = {}


def place(path):
    """The file's path inside the project, or None for a system file or one the build generated."""
    if path not in placed_cache:
        full = os.path.realpath(path if os.path.isabs(path) else os.path.join(build, path))
        rel = None
        if full.startswith(project + os.sep) and not full.startswith(build + os.sep):
            rel = full[len(project) + 1:]
        placed_cache[path] = (rel, full)
    return placed_cache[path]


def room_of(folder):
    return "shell" if folder in ("journeys", "window", "program") else folder


def rule_of(source):
    """What a source may include: ("plain", folder), ("room", room) or ("tests", room); None for no rule."""
    parts = source.split("/")
    for folder in plain:
        if source.startswith(folder + "/"):
            return ("plain", folder)
    if parts[0] == "app" and len(parts) > 2:
        return ("room", parts[1])
    if parts[:2] == ["tests", "app"] and len(parts) > 3:
        return ("tests", room_of(parts[2]))
    return None


def refusal(rule, rel, full):
    kind, who = rule
    parts = rel.split("/") if rel else []
    if kind == "plain":
        if rel and (parts[0] == "app" or parts[:2] == ["tests", "app"]):
            return who + " may not include the application"
        if who in ("core", "kit") and "/qt6/" in full:
            return who + " may not include Qt"
        return None
    if rel is None:
        return None
    if parts[:2] == ["tests", "app"] and len(parts) > 3:
        if kind == "room":
            return "the application may not include its tests"
        used = room_of(parts[2])
    elif parts[0] == "app" and len(parts) > 2:
        used = room_of(parts[1]) if kind == "tests" else parts[1]
    else:
        return None
    if who not in below:
        return None
    if used not in below:
        return "app/" + used + " is not a room of cmake/Rooms.cmake"
    if used != who and used not in below[who]:
        return ("tests of " if kind == "tests" else "") + who + " may not include " + used
    return None


objects = []
current = None
with open(listing, errors="replace") as lines:
    for raw in lines:
        line = raw.rstrip("\n")
        if not line.strip():
            continue
        if not line.startswith(" "):
            current = (line.split(": #deps", 1)[0], [])
            objects.append(current)
        elif current is not None:
            current[1].append(line.strip())

# The outputs the build makes now: the log also keeps the lists of objects it no longer makes.
with open(targets, errors="replace") as lines:
    outputs = {line.rsplit(": ", 1)[0] for line in lines if ": " in line}

checked = 0
plain_seen = set()
for name, deps in objects:
    if name not in outputs:
        continue
    placed = [place(dep) for dep in deps]
    sources = [rel for rel, _ in placed if rel and rel.endswith(SOURCES)]
    rules = {}
    for source in sources:
        rule = rule_of(source)
        if rule:
            rules.setdefault(rule, source)
    if not rules:
        continue
    checked += 1
    plain_seen.update(rule[1] for rule in rules if rule[0] == "plain")
    # The source the compiler was in when it first opened the file: the one before it in the list.
    reached_from = None
    told = set()
    for rel, full in placed:
        if rel in sources:
            reached_from = rel
        for rule, first in rules.items():
            why = refusal(rule, rel, full)
            if why and (rel or full, why) not in told:
                told.add((rel or full, why))
                print(f"{reached_from or first}: includes {rel or full} ({why}; the compiler's list of {name})")
print(f"CHECKED {checked} {' '.join(sorted(plain_seen))}")
