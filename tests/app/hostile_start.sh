#!/usr/bin/env bash
# The game against a hostile machine: stores that are huge, FIFOs or
# unreadable, a screenshot on a full disk, no home folder, bad arguments.
# Each start must say what is wrong, touch none of the player's files, and
# either play or stop with the documented exit code. Never a crash or a hang.
# Usage: hostile_start.sh GAME_BINARY PLAYTEST_BINARY PLAY_SCRIPT
set -uo pipefail
game="$1"
driver="$2"
play="$3"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# run NAME EXPECTED_CODE LOG_FRAGMENT -- command...
run() {
  local name="$1" want="$2" fragment="$3"
  shift 4
  local out="$root/$name.log"
  timeout 120 "$@" >"$out" 2>&1
  local got=$?
  if [[ $got -ne $want ]]; then fail "$name: exit $got, expected $want"; tail -20 "$out"; fi
  if [[ -n "$fragment" ]] && ! grep -qF -- "$fragment" "$out"; then
    fail "$name: no line with '$fragment'"
    tail -20 "$out"
  fi
}

# A 20 GB sparse store, twice in a row: a crash at the first start would
# repeat at every start. The file itself must survive, set aside whole.
data="$root/huge"
mkdir -p "$data"
truncate -s 20G "$data/prefs.dat"
inode=$(stat -c %i "$data/prefs.dat")
# kept_intact LABEL: the one set-aside file is the original 20 GB file (same
# inode, same size), unread and uncopied, and its modification time is the
# one it had when first set aside.
kept_mtime=""
kept_intact() {
  local kept count mtime
  kept=$(find "$data" -maxdepth 1 -name 'prefs.dat.damaged-*' -inum "$inode" -printf '%s\n')
  [[ "$kept" == "21474836480" ]] || fail "$1: the 20 GB store is gone or changed (size '$kept')"
  count=$(find "$data" -maxdepth 1 -name 'prefs.dat.damaged-*' | wc -l)
  [[ "$count" == "1" ]] || fail "$1: $count set-aside stores, expected exactly one"
  mtime=$(find "$data" -maxdepth 1 -name 'prefs.dat.damaged-*' -inum "$inode" -printf '%T@\n')
  if [[ -z "$kept_mtime" ]]; then kept_mtime="$mtime"; fi
  [[ "$mtime" == "$kept_mtime" ]] || fail "$1: the set-aside store was written to"
}
# The first start finds the damaged store, starts empty, and its own saves
# at start (settings, the host's language, the journey) flush a fresh store:
# the damaged file goes aside under a new name and a good store takes its place.
run huge-1 0 "more than a store can be" -- "$driver" --no-tutorial --headless --data "$data" "$play"
grep -qF "kept the damaged store as" "$root/huge-1.log" || fail "huge-1: the damaged store was not set aside"
[[ "$(stat -c %i "$data/prefs.dat" 2>/dev/null)" != "$inode" ]] || fail "huge-1: the damaged store is still in use"
kept_intact huge-1
# The second start finds that good store and plays; the set-aside file is
# left as it was.
run huge-2 0 "" -- "$driver" --no-tutorial --headless --data "$data" "$play"
! grep -qF "more than a store can be" "$root/huge-2.log" || fail "huge-2: the fresh store was not used"
! grep -qF "kept the damaged store as" "$root/huge-2.log" || fail "huge-2: a store was set aside again"
kept_intact huge-2
# The new store works: a change is saved and survives a restart.
run huge-save 0 "" -- "$driver" --no-tutorial --headless --data "$data" "$(dirname "$play")/hostile_save.play"
kept_intact huge-save

# A FIFO as the store: nothing may wait on it, and it stays where it is.
data="$root/fifo"
mkdir -p "$data"
mkfifo "$data/prefs.dat"
run fifo 0 "is not a regular file" -- "$driver" --no-tutorial --headless --data "$data" "$play"
[[ -p "$data/prefs.dat" ]] || fail "fifo: prefs.dat is no longer the FIFO"
[[ ! -e "$data/prefs.tmp" ]] || fail "fifo: a flush was attempted over it"

# The game binary itself on the FIFO store, the way a player starts it.
run fifo-game 0 "nothing will be saved over it" -- "$game" --headless --data "$data" --frames 30
[[ -p "$data/prefs.dat" ]] || fail "fifo-game: prefs.dat is no longer the FIFO"

# A screenshot on a full disk is a failure, not "saved". The file size limit
# stands in for the full disk (writes fail with EFBIG); the ignored SIGXFSZ
# is inherited by the game, so it sees the error instead of being killed.
data="$root/shot"
mkdir -p "$data"
run screenshot-full-disk 1 "could not write screenshot" -- \
  bash -c 'trap "" XFSZ; ulimit -f 1; exec "$@"' _ "$game" --offscreen --data "$data" --frames 3 \
  --screenshot "$data/shot.png"
[[ ! -e "$data/shot.png" ]] || fail "screenshot-full-disk: a partial image was left"

# No folder to keep saves in: a clear error, nothing written where it stands.
work="$root/cwd"
mkdir -p "$work"
run no-home 1 "pass --data" -- env -C "$work" -u HOME -u XDG_DATA_HOME -u WR_DATA_DIR "$game" --headless --frames 3
[[ -z "$(ls -A "$work")" ]] || fail "no-home: files appeared in the working directory: $(ls -A "$work")"
run data-not-creatable 1 "cannot create data folder" -- "$game" --headless --data /proc/wr-no-such --frames 3

# Bad arguments: a message and exit code 2, from the game and the driver alike.
for bin in "$game" "$driver"; do
  script=()
  [[ "$bin" == "$driver" ]] && script=("$play")
  for args in "--fps 0" "--fps -5" "--fps abc" "--fps 1.5" "--data" "--data --headless" "--scene" "--bogus"; do
    # shellcheck disable=SC2086
    run "args-$(basename "$bin")-${args// /_}" 2 "" -- "$bin" $args "${script[@]}"
  done
done
for args in "--frames abc" "--frames -1" "--frames 0" "--frames 99999999999"; do
  # shellcheck disable=SC2086
  run "args-game-${args// /_}" 2 "--frames needs a whole number" -- "$game" --headless $args
done

if [[ $failures -ne 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all hostile starts held"
