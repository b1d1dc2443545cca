# shellcheck shell=sh
# Sourced by the rehearsal's stand-ins for the workflows' actions. The
# rehearsal (tools/rehearse/rehearse.js) starts each on this machine, inside
# its mount namespace, with:
#   REHEARSAL_ROOT       the job's root, where the container's paths lie
#   REHEARSAL_USER       the job's user there: 0 in a container, 1001 for the
#                        runner's own
#   REHEARSAL_INPUTS     the names of the step's `with:` inputs, one a line
#   INPUT_NAME...        each input's value, its name in capitals with - as _
#   GITHUB_WORKSPACE, RUNNER_TEMP, ... as the job's steps have them (paths
#                        inside the root)
#   GITHUB_OUTPUT        a file of this machine for the step's outputs
set -eu

fail() {
  echo "${action:-a stand-in}: $*" >&2
  exit 1
}

# allow_inputs NAME...: fails on any input of the step not named.
allow_inputs() {
  printf '%s\n' "${REHEARSAL_INPUTS-}" | while IFS= read -r input; do
    [ -n "$input" ] || continue
    case " $* " in
      *" $input "*) ;;
      *) fail "the input '$input' is not rehearsed" ;;
    esac
  done
}

# in_root PATH: this machine's path of PATH in the root, PATH relative to
# the workspace unless absolute.
in_root() {
  case $1 in
    /*) printf '%s%s\n' "$REHEARSAL_ROOT" "$1" ;;
    *) printf '%s%s/%s\n' "$REHEARSAL_ROOT" "$GITHUB_WORKSPACE" "$1" ;;
  esac
}

# as_job_user PATH: hands what a stand-in wrote to the job's user, as the
# real action, which runs as that user, would have left it.
as_job_user() {
  chown -R "$REHEARSAL_USER:$REHEARSAL_USER" "$1"
}
