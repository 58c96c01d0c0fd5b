#!/usr/bin/env python3
"""Checks the folders against the link graph CMake built.

usage: include_link_check.py SOURCE_DIR TARGET_GRAPH FOLDER...

1. Every header a target's sources include, directly or through other headers of the
   project, belongs to the target's own folder or to a folder of a target it links
   (directly or through other targets). A header belongs to the deepest folder that
   defines a target.
2. A target links only targets of its own folder or of folders listed before it (FOLDER...
   is the top-level folder list, lowest layer first).
3. Windows live in ui/: a target that links the window layer (WINDOW_LAYER) itself keeps
   every source of its own, tests, benchmarks and demos aside, in a ui/ folder. The folders
   that are the window layer and the frame, and the deliverables that are windows and nothing
   else, are exempt (WINDOWS_ANYWHERE).

The targets, their sources and the targets they link come from TARGET_GRAPH, written by
norva_write_target_graph (cmake/Norva.cmake) at configure time.
"""
import json
import os
import re
import sys

# The export header of a library loaded by name may be included without linking it, and so
# may the header-only types such a library shares with the program.
LOADED_BY_NAME = {"platform/mail/mapi.h", "rtfproc/process_document.h", "sysprobe/sysprobe.h", "runguard/runguard.h",
                  "letterdesk/letterdesk.h", "messaging/sms_dialog.h",
                  "messaging/smslink.h", "messaging/sms_entry.h", "titlecover/request_insurance.h"}

# The class library's window half and the toolkit on it.
WINDOW_LAYER = {"norva_mfcui", "norva_xtp"}
# Folders whose targets may hold windows outside ui/: the window layer and its controls, core's
# window routes, the frame, and the programs and loaded libraries that are windows throughout.
WINDOWS_ANYWHERE = {"platform", "core", "controls", "shell", "rtfproc", "letterdesk", "programs",
                    "sysprobe", "runguard", "messaging", "titlecover", "app"}
# Sources under these folders belong to the tests, benchmarks and demos of a target's folder.
NOT_OWN_CODE = {"tests", "bench", "demo"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def load_targets(source_dir, graph):
    """name -> {dir, sources (relative to the source root), links (names of project targets)}"""
    with open(graph) as f:
        entries = json.load(f)
    build_dir = os.path.dirname(os.path.abspath(graph))  # the graph is written there
    targets = {}
    for e in entries:
        sources = []
        for path in e["sources"]:
            full = os.path.normpath(path if os.path.isabs(path) else os.path.join(source_dir, e["dir"], path))
            rel = os.path.relpath(full, source_dir)
            generated = os.path.commonpath([os.path.abspath(full), build_dir]) == build_dir
            if not rel.startswith("..") and not generated:
                sources.append(rel)
        targets[e["name"]] = {"dir": e["dir"], "sources": sources, "links": e["links"]}
    for t in targets.values():
        t["links"] = [d for d in t["links"] if d in targets]
    return targets


def folder_of(path, folders):
    """The deepest folder of `folders` holding `path` (both relative to the source root)."""
    best = None
    for folder in folders:
        if folder == "." or path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    source_dir, graph, listed = sys.argv[1], sys.argv[2], sys.argv[3:]
    targets = load_targets(source_dir, graph)
    target_dirs = {t["dir"] for t in targets.values()}
    problems = []

    def closure(name):
        seen, stack = set(), [name]
        while stack:
            for dep in targets[stack.pop()]["links"]:
                if dep not in seen:
                    seen.add(dep)
                    stack.append(dep)
        return seen

    includes_cache = {}

    def includes_of(rel):
        if rel not in includes_cache:
            found = []
            try:
                with open(os.path.join(source_dir, rel), encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            for name in INCLUDE.findall(text):
                beside = os.path.normpath(os.path.join(os.path.dirname(rel), name))
                if os.path.isfile(os.path.join(source_dir, name)):
                    found.append(name)
                elif os.path.isfile(os.path.join(source_dir, beside)):
                    found.append(beside)  # a header beside the including file
            includes_cache[rel] = found
        return includes_cache[rel]

    for name in sorted(targets):
        t = targets[name]
        own = t["dir"]
        allowed = {own} | {targets[d]["dir"] for d in closure(name)}

        # 2. the layer order of the folder list
        mine = folder_of(own, listed)
        for dep in t["links"]:
            theirs = folder_of(targets[dep]["dir"], listed)
            if mine is not None and theirs is not None and listed.index(theirs) > listed.index(mine):
                problems.append(f"{name} ({mine}) links {dep} of {theirs}, which the folder list puts after it")

        # 3. windows only under ui/
        top = own.split("/")[0]
        if top not in WINDOWS_ANYWHERE and WINDOW_LAYER & set(t["links"]):
            for source in t["sources"]:
                parts = source.split("/")
                if "ui" not in parts[:-1] and not NOT_OWN_CODE & set(parts[:-1]):
                    problems.append(f"{name} ({own}) links the window layer, and {source} lies "
                                    f"outside a ui/ folder")

        # 1. the headers reached from the target's sources
        seen = set(t["sources"])
        stack = [(s, s) for s in t["sources"]]
        reported = set()
        while stack:
            rel, origin = stack.pop()
            for header in includes_of(rel):
                if header in LOADED_BY_NAME:
                    continue
                folder = folder_of(header, target_dirs)
                if folder is not None and folder not in allowed and header not in reported:
                    reported.add(header)
                    via = "" if rel == origin else f" (reached from {origin})"
                    problems.append(f"{name} ({own}): {rel} includes {header} of {folder}, "
                                    f"which the target does not link{via}")
                if header not in seen:
                    seen.add(header)
                    stack.append((header, origin))

    for p in problems:
        print(p)
    print(f"{len(targets)} targets checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
