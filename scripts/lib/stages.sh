# Sourced by scripts/test: runs the stages of a run, each within a time bound,
# and ends with a summary of what passed, failed or timed out, and how long
# each stage took.

STAGE_LINES=()
STAGE_FAILED=0
STAGE_RUN_START=$SECONDS

# stage NAME SECONDS COMMAND...: runs the command; past SECONDS it is ended
# (and 30 s later killed) and the stage counts as timed out.
stage() {
  local name=$1 limit=$2; shift 2
  local start=$SECONDS status=0 outcome
  echo "== $name"
  timeout --kill-after=30 "$limit" "$@" || status=$?
  case $status in
    0) outcome=passed ;;
    124 | 137) outcome="TIMED OUT after ${limit}s"; STAGE_FAILED=1 ;;
    *) outcome="FAILED (status $status)"; STAGE_FAILED=1 ;;
  esac
  STAGE_LINES+=("$(printf '%6ss  %s: %s' "$((SECONDS - start))" "$name" "$outcome")")
  echo "== $name: $outcome in $((SECONDS - start)) s"
  return $status
}

# Prints the summary; the status is 1 when any stage did not pass.
stage_summary() {
  echo
  echo "== summary (duration, stage: outcome)"
  printf '%s\n' "${STAGE_LINES[@]}"
  printf '%6ss  total\n' "$((SECONDS - STAGE_RUN_START))"
  if [ "$STAGE_FAILED" = 1 ]; then
    echo "FAILED: see the stages above"
    return 1
  fi
  echo "all test runs passed"
}
