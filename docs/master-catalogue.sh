#!/bin/bash
#SBATCH --job-name=master-spring
#SBATCH --array=0-15
#SBATCH --cpus-per-task=4
#SBATCH --mem=4G
#SBATCH --time=04:00:00
#SBATCH --output=/catalogue/logs/master-spring-%A_%a.out
#SBATCH --error=/catalogue/logs/master-spring-%A_%a.err
# SIGTERM to the job step two minutes before the time limit: the batch stops as the Stop button
# does, and the row under way is mastered again by the next submission.
#SBATCH --signal=TERM@120
set -euo pipefail

# The values of one catalogue. Each may be set in the environment of sbatch instead, which passes
# it on (SHARDS=4 LIST=... sbatch --array=0-3 master-catalogue.sh).
SHARDS=${SHARDS:-16}  # N: keep --array=0-(N-1) in step with it, and the same for every resubmission
LIST=${LIST:-/catalogue/lists/spring.lst}
PREPARED_HOME=${PREPARED_HOME:-/catalogue/sonvarra-home}
RESULTS=${RESULTS:-/catalogue/results/spring}  # one results file a shard, for `sonvarra results`
SONVARRA=${SONVARRA:-sonvarra}
JOBS=${JOBS:-${SLURM_CPUS_PER_TASK:-1}}  # rows at once: the CPUs the task was given
SCRATCH=${SCRATCH:-${TMPDIR:-/tmp}}      # node-local disk for the private program folder

# A private program folder on node-local scratch, removed when the task ends. A cancelled task
# (scancel, the time limit) gets SIGTERM in this shell too: without the TERM trap the shell would
# die of it and leave the folder behind.
HOME_DIR=$SCRATCH/sonvarra-$SLURM_JOB_ID-$SLURM_ARRAY_TASK_ID
mkdir -p "$HOME_DIR" "$RESULTS"
trap 'rm -rf "$HOME_DIR"' EXIT
trap 'exit 143' TERM
cp -a "$PREPARED_HOME/." "$HOME_DIR/"

srun "$SONVARRA" batch "$LIST" \
  --shard "$SLURM_ARRAY_TASK_ID/$SHARDS" \
  --jobs "$JOBS" \
  --results "$RESULTS/shard-$SLURM_ARRAY_TASK_ID-of-$SHARDS.tsv" \
  --home "$HOME_DIR"
