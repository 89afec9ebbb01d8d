#!/usr/bin/env bash
# The Windows game on a folder shared with another account: a results file of another user, open
# to everyone (0666), is written in place and stays that user's, with its mode, so that its owner
# can still save. Wine shows a file of another host user as owned by another account. Needs root
# to give the file away; skipped otherwise.
#   other-owner.sh EMULATOR MODEL_TESTS WORK_FOLDER
set -euo pipefail
emulator=$1 tests=$2 work=$3
if [ "$(id -u)" != 0 ]; then
    echo "needs root to make a file of another user"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
file=$work/score.ini
printf '[SCORE]\r\nWIN=1\r\n' >"$file"
chown 4321:4321 "$file"
chmod 0666 "$file"
before=$(stat -c %i "$file")
PORAMINA_OTHER_OWNERS_FILE="Z:$(echo "$file" | tr / '\\')" \
    "$emulator" "$tests" --gtest_filter='WindowsResultsFile.FileOfAnotherOwnerIsWrittenInPlace'
status=0
[ "$(cat "$file")" = "$(printf '[SCORE]\r\nWIN=2\r')" ] || { echo "not written: $(cat -A "$file")"; status=1; }
[ "$(stat -c '%u %a %i' "$file")" = "4321 666 $before" ] ||
    { echo "the file changed hands: $(stat -c 'owner %u mode %a inode %i' "$file"), inode $before before"; status=1; }
# The lock file stays beside the file, as after every write.
[ "$(ls -A "$work" | tr '\n' ' ')" = ".score.ini.lock score.ini " ] ||
    { echo "left beside it: $(ls -A "$work")"; status=1; }
rm -rf "$work"
exit $status
