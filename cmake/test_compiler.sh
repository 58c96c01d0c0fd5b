#!/usr/bin/env bash
# Compiler launcher of the test programs' own sources:
#   test_compiler.sh <compiler> [<launcher> ...] -- <build's compiler> <arguments>
# runs "<launcher> ... <compiler> <arguments>" without the options of the build's compiler
# that the other one does not know. The libraries under test stay with the build's compiler.
compiler="$1"
shift
launcher=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    launcher+=("$1")
    shift
done
[ $# -ge 2 ] || { echo "test_compiler.sh: no compiler after --" >&2; exit 2; }
shift 2
args=()
header=0
out=""
prev=""
for a in "$@"; do
    case "$a" in
        -fno-var-tracking-assignments|-Wno-subobject-linkage) ;;
        *) args+=("$a") ;;
    esac
    [ "$prev" = "-x" ] && [ "$a" = "c++-header" ] && header=1
    [ "$prev" = "-o" ] && out="$a"
    prev="$a"
done
if [ "$header" = 1 ]; then
    # A precompiled header: the old one beside the header would be taken in place of the
    # header while the new one is made. It never goes through the compiler cache: clang's
    # header names the absolute paths of the clone that made it, and a cache keyed on paths
    # relative to the root would hand it to another clone, whose build then fails once the
    # first clone is gone. The two headers take seconds; the objects stay cached.
    [ -n "$out" ] && rm -f "$out"
    args+=(-Xclang -fno-pch-timestamp -fpch-instantiate-templates)
    exec "$compiler" "${args[@]}"
fi
exec "${launcher[@]}" "$compiler" "${args[@]}"
