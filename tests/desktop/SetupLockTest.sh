#!/usr/bin/env bash
# scripts/setup while another package manager holds apt's lock: it says so,
# waits and goes on; past its bound it gives up and says why. apt-get,
# dpkg-query and sudo are stand-ins on PATH, so nothing is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$tmp/bin"
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"  # every package missing
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/sudo"
# Refuses with apt's lock message for the first $HELD calls, then with
# $OTHER_ERROR when set, else succeeds and notes what it was asked.
cat >"$tmp/bin/apt-get" <<'STUB'
#!/bin/sh
n=$(cat "$STATE/calls" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" >"$STATE/calls"
if [ "$n" -le "$HELD" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (apt-get)" >&2
  exit 100
fi
if [ -n "${OTHER_ERROR:-}" ]; then echo "$OTHER_ERROR" >&2; exit 100; fi
echo "$*" >>"$STATE/ran"
STUB
chmod +x "$tmp/bin/"*

run() {  # run HELD WAIT [OTHER_ERROR]: the script's status, its output in $tmp/out
  rm -rf "$tmp/state" && mkdir "$tmp/state"
  set +e
  PATH="$tmp/bin:$PATH" STATE="$tmp/state" HELD=$1 KELVANE_APT_WAIT=$2 KELVANE_APT_RETRY=0.1 \
    OTHER_ERROR=${3:-} "$root/scripts/setup" >"$tmp/out" 2>&1
  local status=$?
  set -e
  return $status
}

run 3 30 || fail "held three times: exit $?: $(cat "$tmp/out")"
grep -q "Another package manager holds the package lock; waiting for it (up to 30 s)" "$tmp/out" || fail "no word of the wait"
[ "$(grep -c 'waiting for it' "$tmp/out")" -eq 1 ] || fail "the wait said more than once"
grep -q ' update -q' "$tmp/state/ran" && grep -q ' install -y' "$tmp/state/ran" || fail "update and install not both run"

if run 1000 1; then fail "gave up never"; fi
grep -q "still holds the package lock after 1 s" "$tmp/out" || fail "no word when giving up: $(cat "$tmp/out")"

if run 0 30 "E: Unable to locate package g++"; then fail "another error taken for success"; fi
! grep -q "waiting for it" "$tmp/out" || fail "another error taken for a held lock"
[ "$(cat "$tmp/state/calls")" -eq 1 ] || fail "another error retried"
echo "ok: setup waits for the package lock"
