#!/usr/bin/env python3
"""Gives every generated enumeration reader of the title-insurance binding the schema's rule.

usage: enum_rule.py GENERATED_DIR READERS ATTRIBUTES

READERS is the number of enumerations.

The generator's readers (soap_s2<enumeration>) refuse a number outside the list and an empty
text and accept a number with trailing blanks; the schema's rule is frwn::EnumFromText
(enum_text.h). Each reader's body is replaced by a call to it. The generator also has the
run-time collapse the blanks of enumeration and decimal attributes before they are read
(flag 5 of soap_attr_value), so "Yes " would pass; those attributes are taken as they stand,
like every text attribute (flag 1). And the enumerations get int as their underlying type:
without it the compiler makes them unsigned, and a code of -1 would be written back as
4294967295. The generated text must be exactly the one this script knows, and READERS
bodies and definitions and ATTRIBUTES reads must be replaced in all; otherwise the script
fails and the build stops, so that a different generator cannot slip through.
"""
import glob
import os
import re
import sys

SIGNATURE = (r"SOAP_FMAC3S int SOAP_FMAC4S soap_s2(?P<name>ns1__\w+)"
             r"\(struct soap \*soap, const char \*s, enum (?P=name) \*a\)\n")
BODY = (r"\{\n"
        r"\tconst struct soap_code_map \*map;\n"
        r"\tif \(!s\)\n"
        r"\t\treturn soap->error;\n"
        r"\tmap = soap_code\(soap_codes_(?P=name), s\);\n"
        r"\tif \(map\)\n"
        r"\t\t\*a = \(enum (?P=name)\)map->code;\n"
        r"\telse if \(!\*s\)\n"
        r"\t\treturn soap->error = SOAP_EMPTY;\n"
        r"\telse\n"
        r"\t\{\tint n;\n"
        r"\t\tif \(soap_s2int\(soap, s, &n\) \|\| n < 0 \|\| n > \d+\)\n"
        r"\t\t\treturn soap->error = SOAP_TYPE;\n"
        r"\t\t\*a = \(enum (?P=name)\)n;\n"
        r"\t\}\n"
        r"\treturn SOAP_OK;\n"
        r"\}\n")
READER = re.compile(SIGNATURE + BODY)
ANY_READER = re.compile(SIGNATURE)
DEFINITION = re.compile(r"^enum (ns1__\w+) \{$", re.M)
COLLAPSED = re.compile(r'soap_attr_value\(soap, ("\w+"), 5, ([01])\)')


def replacement(match):
    name = match.group("name")
    return (f"SOAP_FMAC3S int SOAP_FMAC4S soap_s2{name}(struct soap *soap, const char *s, enum {name} *a)\n"
            "{\n"
            "\tlong n;\n"
            "\tif (!s)\n"
            "\t\treturn soap->error;\n"
            f"\tif (::frwn::EnumFromText(soap, s, soap_codes_{name}, &n))\n"
            "\t\treturn soap->error;\n"
            f"\t*a = (enum {name})n;\n"
            "\treturn SOAP_OK;\n"
            "}\n")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    folder, expected, expected_attributes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    replaced = attributes = 0
    for path in sorted(glob.glob(os.path.join(folder, "*.cpp"))):
        with open(path) as f:
            text = f.read()
        readers = len(ANY_READER.findall(text))
        text, count = READER.subn(replacement, text)
        if count != readers:
            print(f"{path}: {readers - count} enumeration readers are not in the expected form", file=sys.stderr)
            return 1
        text, collapsed = COLLAPSED.subn(r"soap_attr_value(soap, \1, 1, \2)", text)
        attributes += collapsed
        if collapsed and not count:
            with open(path, "w") as f:
                f.write(text)
        if count:
            include = '#include "frwnH.h"\n'
            if include not in text:
                print(f"{path}: no {include.strip()}", file=sys.stderr)
                return 1
            text = text.replace(include, include + '#include "titlecover/enum_text.h"\n', 1)
            with open(path, "w") as f:
                f.write(text)
        replaced += count
    stub = os.path.join(folder, "frwnStub.h")
    with open(stub) as f:
        text = f.read()
    text, defined = DEFINITION.subn(r"enum \1 : int {", text)
    with open(stub, "w") as f:
        f.write(text)
    if defined != expected:
        print(f"{stub}: {defined} enumeration definitions, {expected} expected", file=sys.stderr)
        return 1
    if replaced != expected or attributes != expected_attributes:
        print(f"{replaced} enumeration readers and {attributes} attribute reads replaced, "
              f"{expected} and {expected_attributes} expected", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
