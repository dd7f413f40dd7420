#!/usr/bin/env bash
# Export and import through the game's command line: a played save exported
# and imported into another save gives the same store (its export is the
# same file), the import backs the replaced save up first, and a bad file
# is refused naming the key and line with the save unchanged.
#   run_save_transfer.sh PURRLUX PURRLUX_SIM WORK_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/save_script_common.sh"

played="$work/played.db"
"$sim" --store "$played" - >/dev/null <<'SIM'
run 2
set tutorialStage 7
press openAction1
frames 14
set _watnow 5000
frames 1
press topAction0
frames 5
background
expect store:SHI0lev == "1"
SIM
"$purrlux" --store "$played" --export-save "$work/played.json"
grep -q '"SHI0lev": {"type": "string", "value": "1"}' "$work/played.json" || fail "the export lacks the purchase"

other="$work/other.db"
"$sim" --store "$other" - >/dev/null <<<'run 2'
"$purrlux" --store "$other" --import-save "$work/played.json" --quiet
"$purrlux" --store "$other" --export-save "$work/other.json"
cmp "$work/played.json" "$work/other.json" || fail "the imported save differs from the exported one"
"$purrlux" --store "$other" --list-backups | grep -q "^ 1 " || fail "no backup was taken before the import"

sed 's/"OPT1": {"type": "string", "value": "0"}/"OPT1": {"type": "string", "value": "42"}/' "$work/played.json" >"$work/bad.json"
line=$(grep -n '"OPT1"' "$work/bad.json" | cut -d: -f1)
set +e
"$purrlux" --store "$other" --import-save "$work/bad.json" 2>"$work/bad.err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "a bad file was imported"
grep -q "line $line: key \"OPT1\": 42 is outside 0..6" "$work/bad.err" || fail "unclear message: $(cat "$work/bad.err")"
"$purrlux" --store "$other" --export-save "$work/after.json"
cmp "$work/played.json" "$work/after.json" || fail "a refused import changed the save"
echo ok
