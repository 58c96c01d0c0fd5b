#!/usr/bin/env bash
# Builds two fresh clones of HEAD one after the other on this machine's compiler cache, the
# first deleted before the second is built, as happens when CI's or a developer's clean
# clone is gone and another checkout builds. Fails when the second does not build.
#   tools/second_clone_check.sh            every target `./norva build` builds
#   NORVA_CLONE_CHECK_TARGETS="a b" ...    only these targets (a quicker check)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${NORVA_JOBS:-$(nproc)}"
TARGETS="${NORVA_CLONE_CHECK_TARGETS:-}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

log() { printf '== %s\n' "$*" >&2; }

build_clone() {
    local name="$1" src="$tmp/$1" t0=$SECONDS
    git -C "$ROOT" clone -q --no-hardlinks "$ROOT" "$src"
    if [ -z "$TARGETS" ]; then
        NORVA_JOBS="$JOBS" NORVA_BUILD_DIR="$src/build" "$src/norva" build >"$tmp/$name.log" 2>&1 ||
            { tail -n 30 "$tmp/$name.log" >&2; log "clone $name did not build"; return 1; }
    else
        # Configure as `./norva build` does, then build the named targets only.
        NORVA_JOBS="$JOBS" NORVA_BUILD_DIR="$src/build" "$src/norva" configure >"$tmp/$name.log" 2>&1 ||
            { tail -n 30 "$tmp/$name.log" >&2; log "clone $name did not configure"; return 1; }
        # shellcheck disable=SC2086
        cmake --build "$src/build" -j "$JOBS" --target $TARGETS >>"$tmp/$name.log" 2>&1 ||
            { tail -n 30 "$tmp/$name.log" >&2; log "clone $name did not build"; return 1; }
    fi
    log "clone $name built in $((SECONDS - t0)) s"
}

[ -z "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] ||
    log "the work tree has uncommitted changes; the clones build HEAD"
build_clone first
rm -rf "$tmp/first"
log "first clone deleted"
build_clone second
log "a second clone builds after the first was built and deleted"
