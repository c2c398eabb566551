#!/usr/bin/env bash
# The Slurm job script of docs/cluster.md (docs/master-catalogue.sh) on a real cluster of one node
# (scripts/slurm-node.sh: munged, slurmctld and slurmd with two CPUs, no systemd, no database). Over
# generated catalogues of short tracks with several References it checks
#   - a job array of three shards: every row mastered exactly once, every deliverable complete,
#     every task completed with exit 0, the shards' results files gathered by `sonvarra results`;
#   - stops while mastering: `scancel --signal=TERM` (one row at a time), `scancel --signal=KILL`
#     (two workers) and SIGKILL to the task's program itself (two workers mid-row): the task ends as
#     documented, no file under a final name is half written, nothing is left running or in the
#     task's scratch space, and the resubmitted task masters only the rows that are missing.
# Everything (daemons, their files, the catalogues) is stopped and removed at the end, also when a
# step fails. It needs root and apt-get (Slurm and munge from scripts/cluster-packages.txt); where the
# machine cannot run it, it says why on a line "cluster-test: skipped: ..." and exits 0.
#   BUILD_DIR=build bash scripts/cluster-test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
sonvarra=$build/sonvarra
say() { echo "cluster-test: $*"; }
skip() {
  say "skipped: $*"
  exit 0
}
failed=0
fail() {
  say "FAILED: $*"
  failed=1
}
die() {
  fail "$*"
  exit 1
}

# The cluster, the prepared program folder, the References, and the helpers to make catalogues and
# submit them.
# shellcheck source=scripts/slurm-node.sh
source "$root/scripts/slurm-node.sh"
material "$scratch/material-long" 40

expect_task() {  # expect_task JOB TASK "STATE EXIT" WHAT
  local got
  got=$(task_end "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: task ${1}_$2 ended \"$got\", not \"$3\""
}

# The deliverables of a row that mastering writes: the MP3, the 16-, 24- and 32-bit WAV files and
# the document, named after the track and its Reference.
deliverables() {  # deliverables NAME ROW
  local dir=$scratch/$1 ref=${references[$(($2 % 3))]}
  local stem="$dir/song ${2}_$ref"
  printf '%s\n' "${stem}_Master.mp3" "${stem}_Master_16b.wav" "${stem}_Master_24b.wav" "${stem}_Master_32b.wav" \
    "$stem.doc"
}
# Why a delivered file is not complete, or nothing: WAVs hold every frame of the track, header and
# data alike; the MP3 decodes to the track's length; the document ends with the program's line.
incomplete() {  # incomplete FILE TRACK
  local f=$1 frames
  frames=$(soxi -s "$2")
  case $f in
    *.wav)
      [ "$(soxi -s "$f" 2>/dev/null)" = "$frames" ] || {
        echo "its header does not give the track's $frames frames"
        return
      }
      [ "$(sox "$f" -t raw -e signed -b 16 - 2>/dev/null | wc -c)" = $((frames * 4)) ] ||
        echo "its data are not the track's $frames frames"
      ;;
    *.mp3)
      local decoded
      decoded=$(sox "$f" -t raw -e signed -b 16 - 2>/dev/null | wc -c)
      # The encoder's delay and padding add less than a tenth of a second.
      [ $((decoded / 4)) -ge "$frames" ] && [ $((decoded / 4)) -le $((frames + 4410)) ] ||
        echo "it decodes to $((decoded / 4)) frames, not about $frames"
      ;;
    *.doc) tail -n 1 "$f" | grep -q "^QELM Sonvarra " || echo "it does not end with the program's line" ;;
  esac
}
# Rows of a catalogue whose deliverables are all there and complete, one a line; a file under a
# final name that is there but incomplete is a failure.
complete_rows() {  # complete_rows NAME ROWS
  local r f why all
  for r in $(seq "$2"); do
    all=1
    while read -r f; do
      if [ ! -e "$f" ]; then
        all=0
        continue
      fi
      why=$(incomplete "$f" "$scratch/$1/song $r.wav")
      [ -z "$why" ] || {
        fail "$1 row $r: $(basename "$f") is there under its final name but incomplete: $why"
        all=0
      }
    done < <(deliverables "$1" "$r")
    [ $all -eq 0 ] || echo "$r"
  done
}
# Rows a task's log says it started, one a line (a row mastered in the task's own process says
# "(i/n)", a worker does not; a row skipped or refused before its start says neither).
started_rows() { grep -hE '^batch: row [0-9]+ (\([0-9]+/[0-9]+\) )?song [0-9]+\.wav against ' "$@" | awk '{print $3}'; }
# The results of a task's results file: "ROW RESULT" a line.
results_of() { awk -F'\t' 'NR > 1 {print $1, $4}' "$1"; }
gather() {  # gather NAME: `sonvarra results` over the catalogue's results folder; exit 0 wanted
  local out=$scratch/$1-results.txt
  if ! "$sonvarra" results "$scratch/$1/$1.lst" "$scratch/results/$1" >"$out" 2>&1; then
    fail "$1: sonvarra results says the catalogue is not done:"
    cat "$out"
  fi
}
# wait_until LOG TEST: polls a task's log until TEST (a shell test over its lines) holds.
wait_until() {
  local log=$1 cond=$2
  for _ in $(seq 1200); do
    if [ -f "$log" ] && eval "$cond"; then return 0; fi
    sleep 0.05
  done
  fail "the task's log $log never showed what the test waits for ($cond)"
  return 1
}

# --- 1. A catalogue in three shards, one CPU a task: two tasks run at once on the two CPUs ---------
started=$(date +%s.%N)
catalogue spring "$scratch/material" 9
job=$(submit spring 3 --array=0-2 --cpus-per-task=1)
wait_for_job "$job" || exit 1
for t in 0 1 2; do expect_task "$job" $t "COMPLETED 0:0" "the catalogue"; done
for r in $(seq 9); do
  n=$(started_rows "$scratch"/logs/spring-"$job"_*.err | grep -cx "$r" || true)
  [ "$n" = 1 ] || fail "spring row $r was started $n times in the three shards, not once"
done
mapfile -t done_rows < <(complete_rows spring 9)
[ ${#done_rows[@]} = 9 ] || fail "spring: only rows ${done_rows[*]} have all their deliverables complete"
for t in 0 1 2; do
  while read -r row result; do
    [ $((row % 3)) = $t ] || fail "spring row $row is in the results of shard $t"
    [ "$result" = mastered ] || fail "spring row $row: $result in shard $t"
  done < <(results_of "$scratch/results/spring/shard-$t-of-3.tsv")
done
gather spring
[ -z "$(find "$scratch/spring" -name '.*' -type f)" ] || fail "spring: temporaries left in the catalogue"
say "array of 3 shards over 9 rows: done in $(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}') s"

# resubmit NAME SHARDS TASK CPUS ROWS WHAT: submits one task of a catalogue of ROWS rows again after
# it was stopped; it must master exactly its rows that were not complete, and leave them all complete.
# Sets `redone` to the rows it mastered.
resubmit() {
  local name=$1 shards=$2 task=$3 cpus=$4 rows=$5 what=$6 before job wanted mine r
  mapfile -t before < <(complete_rows "$name" "$rows")
  job=$(submit "$name" "$shards" --array="$task" --cpus-per-task="$cpus")
  wait_for_job "$job" || exit 1
  expect_task "$job" "$task" "COMPLETED 0:0" "$what: the resubmission"
  mine=$(seq "$rows" | awk -v n="$shards" -v t="$task" '$1 % n == t' | tr '\n' ' ')
  local after
  after=" $(complete_rows "$name" "$rows" | tr '\n' ' ')"
  redone=$(started_rows "$scratch/logs/$name-${job}_$task.err" | sort -n | tr '\n' ' ')
  wanted=$(for r in $mine; do printf '%s\n' "${before[@]}" | grep -qx "$r" || echo "$r"; done | tr '\n' ' ')
  [ "$redone" = "$wanted" ] || fail "$what: the resubmission mastered rows \"$redone\", not the missing \"$wanted\""
  [ -n "$wanted" ] || fail "$what: the signal came after the task had mastered every row"
  for r in $mine; do
    [[ "$after" == *" $r "* ]] || fail "$what: row $r is not complete after the resubmission"
  done
}
# The pids of the processes running sonvarra on a list, with the words given (the task's own
# program: "--shard"; its workers: "--rows").
processes_on() {  # processes_on LIST WORD
  local f
  for f in $(grep -lzxF -- "$1" /proc/[0-9]*/cmdline 2>/dev/null); do
    grep -qzxF -- "$2" "$f" 2>/dev/null && f=${f#/proc/} && echo "${f%/cmdline}"
  done
  return 0
}

# --- 2. SIGTERM to a task while it masters its second row, then its resubmission ---------------------
catalogue autumn "$scratch/material-long" 9
job=$(submit autumn 3 --array=0-2 --cpus-per-task=1)
log=$scratch/logs/autumn-${job}_1.err
wait_until "$log" 'grep -q "^batch: row [0-9]* (2/3)" "$log"' &&
  scancel --signal=TERM "${job}_1"
wait_for_job "$job" || exit 1
expect_task "$job" 0 "COMPLETED 0:0" "SIGTERM"
expect_task "$job" 2 "COMPLETED 0:0" "SIGTERM"
expect_task "$job" 1 "FAILED 143:0" "SIGTERM: exit 128 + 15"
grep -q "^batch: stopped by signal 15" "$log" || fail "SIGTERM: the task's log does not say it was stopped"
grep -qP '\tstopped\t' "$scratch/results/autumn/shard-1-of-3.tsv" ||
  fail "SIGTERM: the task's results file has no stopped row"
[ -z "$(find "$scratch/autumn" -name '.*' -type f)" ] || fail "SIGTERM: temporaries left beside the deliverables"
[ -z "$(ls -A "$TMPDIR")" ] || fail "SIGTERM: the task left $(ls -A "$TMPDIR") in its scratch space"
resubmit autumn 3 1 1 9 SIGTERM
[ "$redone" != "1 4 7 " ] || fail "SIGTERM: the signal did not come between the task's rows"
gather autumn
say "SIGTERM while mastering: task exit 143, rows ${redone}mastered again on resubmission"

# --- 3. scancel --signal=KILL while two workers master, then the resubmission -------------------------
catalogue winter "$scratch/material-long" 6
job=$(submit winter 2 --array=1 --cpus-per-task=2)
log=$scratch/logs/winter-${job}_1.err
# Rows 1, 3 and 5 with two workers: cancel once a row is done and the third row is under way.
wait_until "$log" '[ "$(grep -c " mastered in " "$log")" -ge 1 ] && [ "$(started_rows "$log" | wc -l)" -ge 3 ]' &&
  scancel --signal=KILL "${job}_1"
wait_for_job "$job" || exit 1
# Slurm takes SIGKILL for a cancel: SIGTERM to every process of the task, SIGKILL after KillWait.
end=$(task_end "$job" 1)
[[ "$end" == CANCELLED* ]] || fail "SIGKILL: task ${job}_1 ended \"$end\", not cancelled"
grep -q "^batch: stopped by signal 15" "$log" || fail "SIGKILL: the task's log does not say it was stopped"
[ -z "$(processes_on "$scratch/winter/winter.lst" --rows)" ] || fail "SIGKILL: workers of the cancelled task run on"
[ -z "$(find "$scratch/winter" -name '.*' -type f)" ] || fail "SIGKILL: temporaries left beside the deliverables"
[ -z "$(ls -A "$TMPDIR")" ] || fail "SIGKILL: the task left $(ls -A "$TMPDIR") in its scratch space"
resubmit winter 2 1 2 6 SIGKILL
# Shard 0 was never submitted: the report shows its rows as missing, first, and the rest as good.
report=$("$sonvarra" results "$scratch/winter/winter.lst" "$scratch/results/winter" 2>&1) && fail "winter: no row missing"
table=$(awk '$1 ~ /^[0-9]+$/ {print $1}' <<<"$report" | tr '\n' ' ')
[ "$table" = "2 4 6 1 3 5 " ] && grep -q "rows are in no results file .*: rows 2, 4, 6" <<<"$report" ||
  fail "winter: sonvarra results did not report shard 0 missing: $report"
say "scancel --signal=KILL while two workers master: task $end, rows ${redone}mastered again on resubmission"

# --- 4. SIGKILL to the task's program itself (the out-of-memory killer, say), its workers mid-row ------
catalogue frost "$scratch/material-long" 6
job=$(submit frost 2 --array=1 --cpus-per-task=2)
log=$scratch/logs/frost-${job}_1.err
wait_until "$log" '[ "$(started_rows "$log" | wc -l)" -ge 2 ]' || exit 1
main=$(processes_on "$scratch/frost/frost.lst" --shard)
[ -n "$main" ] || die "SIGKILL to the program: the task's program was not found among the processes"
kill -KILL $main
wait_for_job "$job" || exit 1
end=$(task_end "$job" 1)
[[ "$end" == FAILED* ]] || fail "SIGKILL to the program: task ${job}_1 ended \"$end\", not failed"
for _ in $(seq 50); do
  [ -z "$(processes_on "$scratch/frost/frost.lst" --rows)" ] && break
  sleep 0.1
done
[ -z "$(processes_on "$scratch/frost/frost.lst" --rows)" ] || fail "SIGKILL to the program: its workers run on"
left=$(find "$scratch/frost" -name '.*' -type f | wc -l)
resubmit frost 2 1 2 6 "SIGKILL to the program"
[ -z "$(ls -A "$TMPDIR")" ] || fail "SIGKILL to the program: $(ls -A "$TMPDIR") left in the scratch space after the resubmission"
say "SIGKILL to the task's program: task $end, $left hidden temporaries left beside the deliverables," \
  "rows ${redone}mastered again on resubmission"

if [ $failed -ne 0 ]; then
  say "the daemons' logs:"
  tail -n 20 "$scratch"/log/*.out
  exit 1
fi
say "passed"
