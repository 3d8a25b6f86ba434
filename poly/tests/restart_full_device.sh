#!/usr/bin/env bash
# A checkpoint on a full device: "poly -r" resumed from a good vardex.rst on a tmpfs too
# small for a second copy and interrupted again cannot save; it says so, and the old
# vardex.rst is left whole (no temporary beside it), so it still resumes to exactly the
# results of an uninterrupted run.  Needs root for the mount; skipped (status 77)
# otherwise.
#   restart_full_device.sh <poly> <knot-file>
set -u
poly=$1
knot=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" = 0 ] || skip "not root: cannot mount a tmpfs"
work=$(mktemp -d)
mnt=$work/full
cleanup() {
  cd /
  [ -n "${pid:-}" ] && kill -9 "$pid" 2> /dev/null
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/plain" "$work/first" "$work/again" "$mnt"
(cd "$work/plain" && "$poly" "$knot" > /dev/null) || fail "uninterrupted run"

# A good checkpoint, taken part of the way in (the evaluation takes seconds).
cd "$work/first" || exit 1
"$poly" "$knot" > stdout.txt &
pid=$!
sleep 0.5
kill -INT "$pid"
wait "$pid" || fail "interrupted run: status $?"
pid=
[ -s vardex.rst ] || fail "no checkpoint (did the run end before the signal?): $(cat stdout.txt)"
cp vardex.rst good.rst

# Room for that file and a little more, not for a second copy.
size=$(stat -c %s good.rst)
mount -t tmpfs -o size=$((size + 8192)) tmpfs "$mnt" 2> /dev/null || skip "cannot mount a tmpfs"
cp good.rst "$mnt/vardex.rst"
cd "$mnt" || exit 1
"$poly" -r > "$work/resumed.txt" &
pid=$!
sleep 0.5
kill -INT "$pid"
for _ in $(seq 1 600); do
  grep -q "^couldn't create restart file 'vardex.rst'$" "$work/resumed.txt" && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill -9 "$pid" 2> /dev/null # the evaluation would go on; a power cut, say
wait "$pid" 2> /dev/null
pid=
grep -qx "couldn't create restart file 'vardex.rst'" "$work/resumed.txt" ||
  fail "no message of the failed save: $(cat "$work/resumed.txt")"
reason="the checkpoint was not saved: writing 'vardex.rst.tmp': No space left on device"
grep -qx "$reason; 'vardex.rst' left as it was" "$work/resumed.txt" || fail "the failed call and its reason are not named: $(cat "$work/resumed.txt")"
cmp vardex.rst "$work/first/good.rst" || fail "vardex.rst changed: $(ls -l)"
[ ! -e vardex.rst.tmp ] || fail "the temporary was left behind"

# The surviving checkpoint resumes to the uninterrupted results.
cp vardex.rst "$work/again/"
cd "$work/again" || exit 1
"$poly" -r > /dev/null || fail "resume: status $?"
cmp -s liss.out "$work/plain/liss.out" || fail "liss.out differs from the uninterrupted run"
echo "a checkpoint on a full device keeps the old vardex.rst, which resumes: passed"
