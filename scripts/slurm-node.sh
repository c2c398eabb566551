# Sourced, not run: starts a Slurm cluster of one node in a scratch folder and gives the helpers that
# make catalogues and submit the job script of docs/master-catalogue.sh to it. The caller sets
# `root`, `build` and `sonvarra` and defines say, skip, fail and die; everything started here is stopped
# and removed when the caller exits, however it exits.
#   munged, slurmctld and slurmd with two CPUs, started by hand (no systemd), on a configuration of
#   their own; no database: finished jobs are read from a job completion file ($scratch/jobcomp.txt).
#   $prepared is a program folder set up by setup-home.sh; $refs holds the References Finished,
#   Bright and Warm (.wav and .qlz); $scratch/material the generated songs of 4 seconds.
#   Set CLUSTER_TEST_KEEP=1 to keep the scratch folder for a look afterwards.

[ "$(id -u)" -eq 0 ] || skip "not root (Slurm and munge are installed with apt-get and their daemons run as root)"
command -v apt-get >/dev/null || skip "no apt-get on this machine"
[ -x "$sonvarra" ] || die "no $sonvarra: build first"
install_log=$(mktemp)
if ! bash "$root/scripts/install-deps.sh" "$root/scripts/cluster-packages.txt" >"$install_log" 2>&1; then
  tail -5 "$install_log"
  rm -f "$install_log"
  skip "Slurm and munge could not be installed with apt-get"
fi
rm -f "$install_log"

scratch=$(mktemp -d /tmp/sonvarra-cluster.XXXXXX)
chmod 755 "$scratch"  # munged wants the folders above its socket open to everyone
daemons=()            # pids, in the order started
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  if [ -f "$scratch/slurm.conf" ] && [ ${#daemons[@]} -ge 2 ]; then
    # Jobs first, while the daemons that stop them still run.
    mapfile -t jobs < <(squeue -h -o %i 2>/dev/null || true)
    [ ${#jobs[@]} -eq 0 ] || scancel "${jobs[@]}" 2>/dev/null || true
    for _ in $(seq 50); do
      [ -z "$(squeue -h 2>/dev/null)" ] && break
      sleep 0.2
    done
  fi
  local i pid
  for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
    pid=${daemons[$i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # What the jobs left running (a step daemon, a program): every one works in or on the scratch folder.
  for proc in /proc/[0-9]*; do
    pid=${proc#/proc/}
    [ "$pid" != $$ ] || continue
    if [[ "$(readlink "$proc/cwd" 2>/dev/null)" == "$scratch"* ]] ||
      { tr '\0' ' ' <"$proc/cmdline"; } 2>/dev/null | grep -qF "$scratch"; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  [ -n "${CLUSTER_TEST_KEEP:-}" ] || rm -rf "$scratch"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- The cluster -----------------------------------------------------------------------------------
mkdir -p "$scratch"/{key,run,state,spool,log,tmp}
chmod 700 "$scratch/key"
mungekey -c -k "$scratch/key/munge.key" 2>/dev/null ||
  (dd if=/dev/urandom of="$scratch/key/munge.key" bs=1024 count=1 status=none && chmod 400 "$scratch/key/munge.key")
munge_socket=$scratch/run/munge.socket
munged -F --socket="$munge_socket" --key-file="$scratch/key/munge.key" --pid-file="$scratch/run/munged.pid" \
  --seed-file="$scratch/key/munged.seed" --log-file="$scratch/log/munged.log" >"$scratch/log/munged.out" 2>&1 &
daemons+=($!)

free_port() {
  local p
  for _ in $(seq 100); do
    p=$((20000 + RANDOM % 40000))
    if ! (: </dev/tcp/127.0.0.1/"$p") 2>/dev/null; then
      echo "$p"
      return
    fi
  done
  return 1
}
host=$(hostname -s 2>/dev/null || uname -n | cut -d. -f1)
export SLURM_CONF=$scratch/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=sonvarra-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$munge_socket
CryptoType=crypto/munge
MailProg=/bin/true
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/run/slurmctld.pid
SlurmdPidFile=$scratch/run/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/affinity
MpiDefault=none
ReturnToService=2
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/filetxt
JobCompLoc=$scratch/jobcomp.txt
MinJobAge=3600
KillWait=10
InactiveLimit=0
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 RealMemory=2000 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
for _ in $(seq 50); do
  [ -S "$munge_socket" ] && break
  sleep 0.1
done
(cd "$scratch" && exec slurmctld -D -f "$SLURM_CONF" >"$scratch/log/slurmctld.out" 2>&1) &
daemons+=($!)
(cd "$scratch" && exec slurmd -D -f "$SLURM_CONF" >"$scratch/log/slurmd.out" 2>&1) &
daemons+=($!)
up=0
for _ in $(seq 100); do
  if [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; then
    up=1
    break
  fi
  sleep 0.2
done
if [ $up -eq 0 ]; then
  tail -n 3 "$scratch"/log/*.out
  skip "the one-node cluster did not come up (munged, slurmctld or slurmd would not start here)"
fi
say "cluster up: slurmctld and slurmd on $host with 2 CPUs (Slurm $(sinfo -V | awk '{print $2}'))"

# --- The catalogues --------------------------------------------------------------------------------
export TMPDIR=$scratch/tmp  # the tasks' scratch space: private program folders, worker copies
prepared=$scratch/sonvarra-home
BUILD_DIR=$build bash "$root/scripts/setup-home.sh" "$prepared" >/dev/null
material() {  # material DIR SECONDS: songs A and B and a finished A, from the benchmarks' generator
  bash "$root/bench/make_material.sh" "$1" "$2" >/dev/null
}
material "$scratch/material" 4
refs=$scratch/refs
mkdir -p "$refs"
sox "$scratch/material/reference.wav" "$refs/Finished.wav"
sox "$scratch/material/reference.wav" "$refs/Bright.wav" treble +6 6000 gain -n -1
sox "$scratch/material/reference.wav" "$refs/Warm.wav" gain -6 bass +6 150 treble -3 5000 gain -n -2
"$sonvarra" analyze "$refs"/*.wav --home "$prepared" >/dev/null 2>&1 || die "the References could not be analysed"
references=(Finished Bright Warm)

# catalogue NAME MATERIAL ROWS: ROWS tracks made from the material (each its own level and tone) in
# $scratch/NAME, against the References in turn, and the list $scratch/NAME/NAME.lst over them.
catalogue() {
  local name=$1 from=$2 rows=$3 dir=$scratch/$1 r src ref track
  mkdir -p "$dir"
  local lines=("QELM 3.0 MASTER BATCH LIST FILE" "$rows" "" "" "" "" "" "" "" "" "")
  for r in $(seq "$rows"); do
    src=$from/a-dull.wav
    [ $((r % 2)) -eq 0 ] && src=$from/b-raw.wav
    track="$dir/song $r.wav"
    sox "$src" "$track" treble $((r % 4 - 2)) 5000 gain -n -$((4 + r % 5))
    ref=$refs/${references[$((r % 3))]}.qlz
    lines+=("$r" Ok Waiting "song $r.wav" "$(basename "$ref")" "song $r.wav" "$track" "$ref" "$track")
  done
  lines+=("END!")
  printf '%s\r\n' "${lines[@]}" >"$dir/$name.lst"
}

# --- Submitting and watching -----------------------------------------------------------------------
# submit NAME SHARDS SBATCH-OPTIONS...: the job script as a user submits it; prints the job id.
submit() {
  local name=$1 shards=$2
  shift 2
  mkdir -p "$scratch/logs"
  SHARDS=$shards LIST=$scratch/$name/$name.lst PREPARED_HOME=$prepared RESULTS=$scratch/results/$name \
    SONVARRA=$sonvarra sbatch --parsable --job-name="master-$name" --mem=300M --time=10:00 \
    --output="$scratch/logs/$name-%A_%a.out" --error="$scratch/logs/$name-%A_%a.err" "$@" \
    "$root/docs/master-catalogue.sh"
}
wait_for_job() {  # wait_for_job JOB [SECONDS]: until none of its tasks is queued or running (120 s)
  for _ in $(seq $((${2:-120} * 5))); do
    [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  fail "job $1 still queued or running after ${2:-120} s"
  squeue
  return 1
}
# The completion record of one array task: "STATE EXIT" ("COMPLETED 0:0").
task_end() {
  grep -E "ArrayJobId=$1 ArrayTaskId=$2 " "$scratch/jobcomp.txt" 2>/dev/null | tail -1 |
    sed -E 's/.*JobState=([A-Z_]+) .* ExitCode=([0-9:]+).*/\1 \2/'
}
