#!/usr/bin/env python3
"""Compare the main window's command strings and menu texts with those of a folder of markdown documents.

usage: command_strings_check.py DOCS_DIR [SOURCE_TREE]

The documents name a command's texts in tables ("| 32854 | "desc\\ncaption" | ...") and in
prose ("command 32998, menu "...", prompt "..."").  A string in the code is "prompt\\ncaption"
or a caption alone.  Every difference is printed; the exit status is 1 when there is one.
"""
import pathlib
import re
import sys

ID_RE = re.compile(r"\b(3[0-9]{4}|57664)\b")
QUOTED = r'"((?:[^"\\]|\\.)*)"'
MENU_NAMES = {"&File", "&Lookups", "&Rates Library", "&Setup", "&Setup Ledgers", "&Word Options"}


def code_strings(tree):
    ids = {}
    for m in re.finditer(r"(ID_\w+)\s*=\s*(\d+)", (tree / "shell/command_ids.h").read_text()):
        ids[m.group(1)] = int(m.group(2))
    out = {}
    text = (tree / "shell/command_table.cpp").read_text()
    for m in re.finditer(r"\{(ID_\w+),\s*" + QUOTED, text):
        out[ids[m.group(1)]] = m.group(2).replace("\\n", "\n")
    return out


def ids_of(tree):
    return {m.group(1): int(m.group(2)) for m in
            re.finditer(r"(ID_\w+)\s*=\s*(\d+)", (tree / "shell/command_ids.h").read_text())}


def menu_facts(docs):
    """Menu texts of the menu tables and of one-line menu lists."""
    out = []
    for path in sorted(docs.glob("*.md")):
        menu_table = False
        for n, line in enumerate(path.read_text().splitlines(), 1):
            where = f"{path.name}:{n}"
            if line.startswith("| id |"):
                menu_table = "menu text" in line
                continue
            if not line.startswith("|"):
                menu_table = False
                m = re.match(r'Menu (\d{5}) "[^"]*": (.*)', line)
                if m:
                    for cid, txt in re.findall(r"(\d{5}) " + QUOTED, m.group(2)):
                        out.append((int(cid), txt, where))
                continue
            m = re.match(r"\| (\d{5}) \| " + QUOTED, line)
            if menu_table and m:
                out.append((int(m.group(1)), m.group(2), where))
    return out


def split(s):
    if "\n" in s:
        d, c = s.split("\n", 1)
        return d, c
    return s, s


def doc_facts(docs):
    """(id, kind, text, where); kind is full, caption or prompt."""
    facts = []
    for path in sorted(docs.glob("*.md")):
        lines = path.read_text().splitlines()
        table_kind = None
        for n, line in enumerate(lines, 1):
            where = f"{path.name}:{n}"
            if line.startswith("| id |"):
                table_kind = "menu" if "menu text" in line else "string"
                continue
            if not line.startswith("|"):
                table_kind = None
            m = re.match(r"\| (\d{5}) \| " + QUOTED, line)
            if table_kind == "menu" and m:
                continue  # menu texts: menu_facts
            if table_kind and m:
                paren = re.match(r"\| \d{5} \| " + QUOTED + r" \(" + QUOTED, line)
                txt = (paren or m).group(2).replace("\\n", "\n")
                facts.append((int(m.group(1)), "full" if "\n" in txt or table_kind == "string"
                              else "caption", txt, where))
                continue
            m = re.match(r"\| ([\d, ]+) \| (.*?) \| Part", line)
            if m and not table_kind:
                cids = [int(x) for x in re.findall(r"\d{5}", m.group(1))]
                labels = re.findall(QUOTED, m.group(2).split("(")[0])
                if len(cids) == len(labels):
                    for cid, lab in zip(cids, labels):
                        facts.append((cid, "caption", lab, where))
                continue
            # Prose, sentence by sentence.
            for sentence in re.split(r"(?<=[.;])\s+(?=[A-Z`])", line):
                for m in re.finditer(r"(3[0-9]{4}) " + QUOTED, sentence):
                    if "command" in line:
                        txt = m.group(2).replace("\\n", "\n")
                        ribbon = re.match(r' \(ribbon text ' + QUOTED + r'\)', sentence[m.end():])
                        if ribbon:  # "32841 "prompt" (ribbon text "caption")"
                            facts.append((int(m.group(1)), "prompt", txt, where))
                            facts.append((int(m.group(1)), "caption", ribbon.group(1), where))
                            continue
                        facts.append((int(m.group(1)), "full" if "\n" in txt else "caption", txt, where))
                found = ID_RE.findall(sentence)
                for kind in ("prompt", "caption", "menu"):
                    for m in re.finditer(kind + r"(?: [^\"]{0,40}?)? " + QUOTED, sentence):
                        before = sentence[: m.start()]
                        after = sentence[m.end():]
                        # a menu named as the place of a command, or a dialog's own caption
                        if re.search(r"(in the|the menu|its menu)\s*$", before) or after.startswith(" >"):
                            continue
                        if kind == "caption" and re.search(r"dialog|`C\w+` is|page", before[-200:]):
                            continue
                        if " > " in m.group(1) or m.group(1) in MENU_NAMES or "page" in m.group(0):
                            continue
                        near = ID_RE.findall(before[-160:])
                        if not near and len(set(found)) == 1:
                            near = found
                        if not near:
                            # "the command "UnPresent" (prompt ...)": matched by caption later
                            cap = re.findall(r'command "([^"]+)"', before[-80:])
                            if cap:
                                facts.append((cap[-1], kind if kind != "menu" else "caption",
                                              m.group(1).replace("\\n", "\n"), where))
                            continue
                        txt = m.group(1).replace("\\n", "\n")
                        k = "caption" if kind == "menu" else kind
                        if k == "prompt" and "\n" in txt:
                            k = "full"
                        facts.append((int(near[-1]), k, txt, where))
    return facts


def main():
    docs = pathlib.Path(sys.argv[1])
    tree = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else ".")
    code = code_strings(tree)
    by_caption = {}
    for cid, s in code.items():
        by_caption.setdefault(split(s)[1].replace("&", ""), []).append(cid)
    bad = 0
    seen = set()
    for cid, kind, txt, where in doc_facts(docs):
        if isinstance(cid, str):
            ids = by_caption.get(cid.replace("&", ""), [])
            if len(ids) != 1:
                continue
            cid = ids[0]
        if cid not in code:
            continue
        have = code[cid]
        d, c = split(have)
        ok = {"full": have == txt or ("\n" not in txt and c == txt),
              "caption": c == txt,
              "prompt": d == txt and "\n" in have}[kind]
        key = (cid, kind, txt)
        if not ok and key not in seen:
            seen.add(key)
            bad += 1
            print(f"{cid}: {kind} {txt!r} ({where}); code has {have!r}")
    menus = {}
    for m in re.finditer(r"\{(ID_\w+|\d+),\s*" + QUOTED + r"\}", (tree / "shell/ribbon_layout.cpp").read_text()):
        key = m.group(1)
        cid = int(key) if key.isdigit() else ids_of(tree).get(key)
        menus.setdefault(cid, set()).add(m.group(2).replace("\\n", "\n"))
    for cid, txt, where in menu_facts(docs):
        if cid in menus and txt not in menus[cid]:
            bad += 1
            print(f"{cid}: menu text {txt!r} ({where}); menus have {sorted(menus[cid])!r}")
    print(f"{len(code)} commands, {bad} differences")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
