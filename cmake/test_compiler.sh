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
for a in "$@"; do
    case "$a" in
        -fno-var-tracking-assignments|-Wno-subobject-linkage) ;;
        *) args+=("$a") ;;
    esac
done
exec "${launcher[@]}" "$compiler" "${args[@]}"
