#!/usr/bin/env bash
# scripts/release.sh when it cannot finish: with wrong arguments it says how to call it and exits
# 2; when a step fails after other files were made (here the web site's tar), it exits 1 with a
# line naming the step and leaves DIST_DIR byte for byte as it was, with nothing of its own in it.
#   release-failure.sh DIST_DIR
set -euo pipefail
dist=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "release-failure: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for arguments in "a b" "--help"; do
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    "$root/scripts/release.sh" $arguments >"$work/out" 2>"$work/err" || status=$?
    [ $status -eq 2 ] && grep -qx 'usage: scripts/release.sh \[DIST_DIR\]' "$work/err" ||
        fail "release.sh $arguments: status $status, said $(cat "$work/out" "$work/err")"
done

before=$(cd "$dist" && find . -printf '%p %s\n' | sort && sha256sum -- * | sort)
mkdir "$work/stubs"
printf '#!/bin/sh\necho "tar: no space left on device" >&2\nexit 1\n' >"$work/stubs/tar"
chmod +x "$work/stubs/tar"
status=0
PATH="$work/stubs:$PATH" "$root/scripts/release.sh" "$dist" >"$work/out" 2>"$work/err" || status=$?
[ $status -eq 1 ] || fail "a failed tar gave exit status $status"
grep -q '^release: failed: tar ' "$work/err" || fail "no line names the failed step: $(tail -3 "$work/err")"
grep -q '^release: Windows installer' "$work/out" || fail "the run stopped before the other files"
after=$(cd "$dist" && find . -printf '%p %s\n' | sort && sha256sum -- * | sort)
[ "$before" = "$after" ] || fail "the failed release changed $dist: $(diff <(echo "$before") <(echo "$after"))"
echo "a failed release left $dist as it was"
