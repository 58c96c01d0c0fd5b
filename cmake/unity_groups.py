#!/usr/bin/env python3
"""Finds batches for the sources that are compiled alone in the unity build.

usage: unity_groups.py SOURCE_DIR BUILD/compile_commands.json  (rewrites cmake/UnityGroups.cmake)

The sources of cmake/UnityExceptions.cmake's first list are grouped by target, first fit, at
most NORVA_UNITY_BATCH (4) sources a library's batch and NORVA_UNITY_TEST_BATCH (16) a test
program's. A source joins a batch when nothing the scan below finds could let it change
another member's meaning and the batch with it passes `-fsyntax-only` (the targets are
checked side by side, three at a time, through xargs -P3).

What the scan keeps apart, since the compiler accepts it and a call may quietly change:
- a helper of internal linkage (unnamed namespace or static) whose name another member
  declares or calls unqualified: in one translation unit the two become overloads;
- a macro a member defines and another member spells;
- a namespace-scope using-directive: a member that has one goes after the members without,
  and only before members that call none of the functions it brings in (those the project's
  headers declare in its namespaces, less the namespaces the later member opens itself).
"""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

LIBRARY_BATCH = 4
TEST_BATCH = 16
KEYWORDS = set("""alignas alignof asm auto bool break case catch char class const consteval constexpr
constinit const_cast continue co_await co_return co_yield decltype default delete do double
dynamic_cast else enum explicit export extern false float for friend goto if inline int long
mutable namespace new noexcept nullptr operator private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while""".split())

TOKEN = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
                   r'|//[^\n]*|/\*(?:.|\n)*?\*/|^[ \t]*#(?:\\\n|[^\n])*'
                   r'|[A-Za-z_]\w*|::|->|\d[\w.\']*|\S', re.M)


def alone_sources(source_dir):
    text = open(os.path.join(source_dir, "cmake/UnityExceptions.cmake")).read()
    block = re.search(r"set\(norva_unity_alone\n(.*?)\n\)", text, re.S).group(1)
    return [line.strip() for line in block.splitlines() if line.strip()]


def scan(path):
    """Internal helpers, unqualified calls, macros, namespace-scope using-directives, tokens."""
    internal, calls, macros, usings, words = set(), set(), set(), set(), set()
    declared = {}    # namespace -> names of the functions the file declares in it
    scopes = []      # ("ns", name) | ("anon", None) | ("other", None)
    statement = []   # tokens of the namespace-scope statement so far
    prev = prev2 = None
    for m in TOKEN.finditer(open(path, errors="replace").read()):
        tok = m.group(0)
        if tok.startswith(("//", "/*", '"', "'", 'R"')):
            continue
        if tok.lstrip().startswith("#"):
            d = re.match(r"\s*#\s*define\s+(\w+)", tok)
            if d:
                macros.add(d.group(1))
            continue
        at_ns_scope = all(kind != "other" for kind, _ in scopes)
        if re.match(r"[A-Za-z_]", tok):
            words.add(tok)
        if tok == "(" and prev and re.match(r"[A-Za-z_]\w*$", prev) and prev not in KEYWORDS \
                and prev2 not in (".", "->", "::"):
            calls.add(prev)
        if at_ns_scope:
            if tok == "{":
                kind, name = "other", None
                if statement[:1] == ["namespace"] or statement[:2] == ["inline", "namespace"]:
                    names = [t for t in statement if t not in ("inline", "namespace", "::")]
                    kind, name = ("ns", "::".join(names)) if names else ("anon", None)
                elif statement[:2] == ["extern", '"C"'] or statement == ["extern"]:
                    kind = "ns"
                note_function(statement, scopes, internal, declared)
                scopes.append((kind, name))
                statement = []
            elif tok == "}":
                if scopes:
                    scopes.pop()
                statement = []
            elif tok == ";":
                note_function(statement, scopes, internal, declared)
                if statement[:2] == ["using", "namespace"]:
                    path_ = [n for k, n in scopes if k == "ns" and n]
                    usings.add("::".join(path_ + ["".join(statement[2:])]).lstrip(":"))
                statement = []
            else:
                statement.append(tok)
        else:
            if tok == "{":
                scopes.append(("other", None))
            elif tok == "}":
                scopes.pop()
                if all(kind != "other" for kind, _ in scopes):
                    statement = []
        prev2, prev = prev, tok
    return {"internal": internal, "calls": calls, "macros": macros, "usings": usings, "words": words,
            "declared": declared}


def note_function(statement, scopes, internal, declared):
    """The name a namespace-scope declaration gives a function of internal linkage."""
    if "(" not in statement:
        return
    head = statement[:statement.index("(")]
    if "=" in head or not head or not re.match(r"[A-Za-z_]\w*$", head[-1]):
        return
    name = head[-1]
    if name in KEYWORDS or name.isupper() or (len(head) > 1 and head[-2] in ("::", "operator")):
        return
    if any(kind == "anon" for kind, _ in scopes) or "static" in head:
        internal.add(name)
    else:
        declared.setdefault("::".join(n for k, n in scopes if k == "ns" and n), set()).add(name)


def clash(a, b):
    """Whether a and b may not share a batch, by the scan alone."""
    for x, y in ((a, b), (b, a)):
        if x["internal"] & (y["internal"] | y["calls"]):
            return "helper " + ", ".join(sorted(x["internal"] & (y["internal"] | y["calls"])))
        if x["macros"] & y["words"]:
            return "macro " + ", ".join(sorted(x["macros"] & y["words"]))
    return None


def order(batch, info, functions):
    """The members in an order where no member's using-directive brings a function whose name
    a later member calls (members without directives first); None when there is none."""
    plain = [s for s in batch if not info[s]["usings"]]
    rest = sorted(s for s in batch if info[s]["usings"])

    def brings(a, b):
        names = set()
        for ns in info[a]["usings"] - info[b]["usings"]:
            names |= functions.get(ns, set()) | info[a]["declared"].get(ns, set())
        return names & info[b]["calls"]

    placed = []
    while rest:
        s = next((a for a in rest if not any(brings(a, b) for b in rest if b != a)), None)
        if s is None:
            return None
        placed.append(s)
        rest.remove(s)
    return plain + placed


def header_functions(source_dir):
    """namespace -> names of the functions the project's headers declare in it"""
    functions = {}
    for root, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for name in files:
            if name.endswith(".h"):
                for ns, names in scan(os.path.join(root, name))["declared"].items():
                    functions.setdefault(ns, set()).update(names)
    return functions


def compiles(args, members, workdir):
    with tempfile.NamedTemporaryFile("w", suffix=".cxx", delete=False) as f:
        f.write("".join('#include "%s"\n' % m for m in members))
    ok = subprocess.run(args + ["-fsyntax-only", "-w", "-c", f.name], cwd=workdir,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    os.unlink(f.name)
    return ok


def group_target(target, entries, functions):
    """entries: [(relative source, path, compiler arguments, directory)] of one target."""
    info = {s: scan(path) for s, path, _, _ in entries}
    limit = TEST_BATCH if re.search(r"_tests?$", target) else LIBRARY_BATCH
    path = {s: p for s, p, _, _ in entries}
    args = {s: a for s, _, a, _ in entries}
    workdir = entries[0][3]
    batches = []
    # The members with using-directives are placed last, so try them last.
    for s in sorted(path, key=lambda s: (bool(info[s]["usings"]), s)):
        for batch in batches:
            if len(batch) >= limit or args[batch[0]] != args[s]:
                continue
            if any(clash(info[s], info[m]) for m in batch):
                continue
            members = order(batch + [s], info, functions)
            if members and compiles(args[s], [path[m] for m in members], workdir):
                batch[:] = members
                break
        else:
            batches.append([s])
    return batches


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    source_dir, db = os.path.abspath(sys.argv[1]), sys.argv[2]
    alone = set(alone_sources(source_dir))
    # A source already in a group is compiled through its batch, with its target's command.
    grouped, group_args = {}, {}
    groups_file = os.path.join(source_dir, "cmake/UnityGroups.cmake")
    if os.path.exists(groups_file):
        for target, members in re.findall(r"norva_unity_group\((\S+)\s+([^)]*)\)", open(groups_file).read()):
            grouped.update((s, target) for s in members.split())
    by_target = {}
    entries = json.load(open(db))
    for e in entries:
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", e["command"]).group(1)
        args = shlex.split(e["command"])
        del args[args.index("-o"):args.index("-o") + 2]
        del args[args.index("-c"):args.index("-c") + 2]
        rel = next((s for s in alone if e["file"].endswith("/" + s)), None)
        if rel is not None:
            by_target.setdefault(target, []).append((rel, e["file"], args, e["directory"]))
        elif "/unity_groups/" in e["file"]:
            group_args[target] = (args, e["directory"])
    for rel, target in grouped.items():
        if rel in alone and target in group_args and not any(rel == s for s, *_ in by_target.get(target, [])):
            args, directory = group_args[target]
            root = next(a[2:] for a in args if a.startswith("-I") and os.path.exists(os.path.join(a[2:], rel)))
            by_target.setdefault(target, []).append((rel, os.path.join(root, rel), args, directory))
    if len(sys.argv) > 3:  # one worker: the targets named
        functions = header_functions(source_dir)
        for target in sys.argv[3:]:
            batches = group_target(target, by_target[target], functions)
            print(json.dumps({"target": target, "batches": batches}), flush=True)
        return 0
    several = sorted(t for t, e in by_target.items() if len(e) > 1)
    workers = subprocess.run(["xargs", "-P3", "-n1", sys.executable, os.path.abspath(__file__), source_dir, db],
                             input="\n".join(several), capture_output=True, text=True, check=True)
    results = sorted((json.loads(line) for line in workers.stdout.splitlines()), key=lambda r: r["target"])
    lines = ["# Written by cmake/unity_groups.py (see its usage): batches of the sources compiled alone\n"
             "# that do not collide with one another. A source named in no group is compiled by itself.\n"]
    for r in results:
        for batch in r["batches"]:
            if len(batch) > 1:
                lines.append("norva_unity_group(%s\n  %s)\n" % (r["target"], "\n  ".join(batch)))
    with open(groups_file, "w") as f:
        f.write("".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
