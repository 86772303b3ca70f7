#!/usr/bin/env bash
# driver_vs_tools.sh [BUILD_DIR] [WORK_DIR]: generates a UTF-8 log of 600,000
# lines (about 56 MB, with e-mail addresses), runs zrhost scan and subs on it
# beside grep -P, perl -pe and sed -E, and prints each run's time and peak
# memory and the ratios the driver is judged by (other tool's time / zrhost's
# time: 1.0 is as fast, above 1.0 faster). A benchmark, not a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=${2:-${TMPDIR:-/tmp}/zrhost-bench}
zrhost=$build/host/zrhost
[ -x "$zrhost" ] || { echo "no $zrhost: build first" >&2; exit 2; }
mkdir -p "$work"
log=$work/log.txt
export LC_ALL=C.UTF-8

if [ ! -s "$log" ]; then
  python3 - "$log" <<'PY'
import random, sys
rng = random.Random(15)
users = ["anna", "bob.k", "chen_li", "dora", "émile", "frank+ops", "gül", "hana99", "ivan.petrov", "jo"]
domains = ["example.com", "mail.example.org", "corp.test", "example.com", "straße.example"]
levels = ["INFO", "WARN", "DEBUG", "ERROR"]
words = ["request", "served", "in", "ms", "cache", "miss", "for", "key", "user", "session", "opened", "closed",
         "retry", "timeout", "café", "naïve", "überprüft", "—", "ok", "queue", "depth", "worker", "started"]
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
    for n in range(600000):
        t = "2026-03-%02dT%02d:%02d:%02d.%03dZ" % (1 + n % 28, n // 25000 % 24, n // 400 % 60, n // 7 % 60, n % 1000)
        parts = [t, "host-%d" % rng.randrange(40), "svc[%d]:" % rng.randrange(1, 30000), rng.choice(levels)]
        parts += rng.sample(words, rng.randrange(3, 6))
        if rng.random() < 0.4:
            parts.insert(rng.randrange(4, len(parts)), "%s@%s" % (rng.choice(users), rng.choice(domains)))
        if rng.random() < 0.15:
            parts.append("cc %s%d@example.com" % (rng.choice(users), rng.randrange(100)))
        parts.append("id=%08x" % rng.getrandbits(32))
        out.write(" ".join(parts) + "\n")
PY
fi

# run NAME OUTFILE CMD...: runs CMD three times with stdout to OUTFILE; records
# the best time in seconds and the largest peak memory in kB.
declare -A secs mem
run() {
  local name=$1 outfile=$2
  shift 2
  local stats=$work/$name.time s m
  secs[$name]=
  mem[$name]=0
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$stats" "$@" >"$outfile" || true
    read -r s m < <(tail -n 1 "$stats")
    if [ -z "${secs[$name]}" ] || python3 -c "import sys; sys.exit(not float(sys.argv[1]) < float(sys.argv[2]))" "$s" "${secs[$name]}"; then
      secs[$name]=$s
    fi
    [ "$m" -gt "${mem[$name]}" ] && mem[$name]=$m
  done
  printf '%-16s %7.2f s %9d kB  %s\n' "$name" "${secs[$name]}" "${mem[$name]}" "$*"
}

# ASCII classes, so that every tool finds the same text whatever its idea of \w.
email='[A-Za-z0-9_.+-]+@[A-Za-z0-9-]+\.[A-Za-z0-9.-]+'
none='no such text [0-9]+ here'
subst='s/([A-Za-z0-9_]+)\@example\.com/<$1>/g'

echo "input: $(wc -l <"$log") lines, $(wc -c <"$log") bytes"
run zrhost_all "$work/zr_all.out" "$zrhost" scan --all "/$email/" "$log"
run grep_o "$work/grep_all.out" grep -P -o "$email" "$log"
run perl_all "$work/perl_all.out" perl -ne "print \"\$&\\n\" while /$email/g" "$log"
run zrhost_none "$work/zr_none.out" "$zrhost" scan "/$none/" "$log"
run grep_none "$work/grep_none.out" grep -P "$none" "$log"
run zrhost_subs "$work/zr_subs.out" "$zrhost" subs "$subst" "$log"
run perl_subs "$work/perl_subs.out" perl -pe "$subst" "$log"
run sed_subs "$work/sed_subs.out" sed -E 's/([A-Za-z0-9_]+)@example\.com/<\1>/g' "$log"
run zrhost_stdin "$work/zr_stdin.out" sh -c "exec \"$zrhost\" scan --all '/$email/' <\"$log\""

ratio() { python3 -c "import sys; a, b = map(float, sys.argv[1:]); print('%.2f' % (a / b if b else float('inf')))" "$1" "$2"; }
echo
echo "same output: scan --all $(cmp -s <(cut -d: -f4- "$work/zr_all.out") "$work/grep_all.out" && echo yes || echo NO)," \
     "subs $(cmp -s "$work/zr_subs.out" "$work/perl_subs.out" && cmp -s "$work/zr_subs.out" "$work/sed_subs.out" && echo yes || echo NO)"
echo "ratio scan --all   = grep -P -o / zrhost = $(ratio "${secs[grep_o]}" "${secs[zrhost_all]}")  (target >= 0.5)"
echo "ratio scan no match = grep -P / zrhost    = $(ratio "${secs[grep_none]}" "${secs[zrhost_none]}")  (target >= 0.25)"
echo "ratio subs         = perl -pe / zrhost   = $(ratio "${secs[perl_subs]}" "${secs[zrhost_subs]}")  (target >= 1.0)"
echo "ratio stdin        = file / stdin        = $(ratio "${secs[zrhost_all]}" "${secs[zrhost_stdin]}")  (target about 1.0)"
echo "peak memory kB: zrhost all ${mem[zrhost_all]}, none ${mem[zrhost_none]}, subs ${mem[zrhost_subs]}, stdin ${mem[zrhost_stdin]};" \
     "grep ${mem[grep_o]}, perl ${mem[perl_subs]}, sed ${mem[sed_subs]}"
