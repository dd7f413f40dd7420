#!/usr/bin/env bash
# The player's game guarding its save, as processes: a second copy on the
# same save is refused while the first runs and starts once the first was
# killed with SIGKILL; a damaged save restarts from the newest backup; a
# data folder that cannot be written plays on and says so.
#   run_save_guard.sh PURRLUX PURRLUX_SIM WORK_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/save_script_common.sh"
export XDG_DATA_HOME="$work/data" XDG_PICTURES_DIR="$work/pictures"
store="$work/save.db"
play() { "$purrlux" --store "$1" --no-video --no-open "${@:2}"; }

echo "== a second copy on one save"
"$purrlux" --store "$store" --no-video --no-open --frames 100000 --verbose 2>"$work/first.err" &
first=$!
# The lock is taken before anything is logged: a log line means it is held.
# (Probing with flock(1) would take the lock itself for a moment.)
for _ in $(seq 1200); do
  [ -s "$work/first.err" ] && break
  sleep 0.05
done
[ -s "$work/first.err" ] || fail "the first game did not start"
set +e
play "$store" --frames 1 2>"$work/second.err"
status=$?
set -e
[ "$status" -eq 3 ] || fail "the second copy exited with $status, not 3"
grep -q "already playing the save" "$work/second.err" || fail "no clear message: $(cat "$work/second.err")"
kill -9 "$first"
wait "$first" 2>/dev/null || true
play "$store" --frames 1 --quiet || fail "no game starts after the first was killed"

echo "== a damaged save restarts from the newest backup"
played="$work/played.db"
printf 'run 2\nexpect store:Version == "001"\nstore set DAT0 double 4321\n' |
  "$sim" --store "$played" - >/dev/null
play "$played" --frames 1 2>"$work/backup.err"  # the start backup
grep -q "backup (start)" "$work/backup.err" || fail "no start backup: $(cat "$work/backup.err")"
printf 'garbage garbage garbage garbage garbage garbage!!' | dd of="$played" conv=notrunc status=none
play "$played" --frames 1 2>"$work/restore.err"
grep -q "playing on from the backup" "$work/restore.err" || fail "not restored: $(cat "$work/restore.err")"
printf 'expect store:Version == "001"\nexpect store:DAT0 == 4321\n' | "$sim" --store "$played" - ||
  fail "the restored save lost its progress"
"$purrlux" --store "$played" --list-backups | grep -q "^ 1 " || fail "--list-backups lists nothing"

echo "== a backup restored by hand"
printf 'store set DAT0 double 1\n' | "$sim" --store "$played" - >/dev/null
before=$("$purrlux" --store "$played" --list-backups | wc -l)
"$purrlux" --store "$played" --restore-backup 1 --quiet | grep -q "restored the backup" || fail "--restore-backup 1"
printf 'expect store:DAT0 == 4321\n' | "$sim" --store "$played" - || fail "the backup was not restored"
after=$("$purrlux" --store "$played" --list-backups | wc -l)
[ "$after" -eq $((before + 1)) ] || fail "the replaced save was not backed up first ($before -> $after)"

echo "== an unwritable data folder"
printf 'in the way' >"$work/blocked"
play "$work/blocked/save.db" --frames 30 2>"$work/blocked.err" || fail "the game did not play on"
grep -q "progress cannot be saved in $work/blocked/save.db" "$work/blocked.err" ||
  fail "it did not say so: $(cat "$work/blocked.err")"
[ "$(grep -c "progress cannot be saved" "$work/blocked.err")" -eq 1 ] || fail "said more than once"
echo "ok"
