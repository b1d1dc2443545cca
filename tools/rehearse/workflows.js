// Reads the workflows for the rehearsal: which event each is rehearsed for,
// which of its jobs run in a container (and which jobs those need first), in
// what order, and each job's steps as the runner would run them. Parses the
// YAML with the `yaml` package that tools/lint's lock pins.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

// The container images that the rehearsal's root stands for.
const rehearsedImages = ['debian:12', 'debian:bookworm'];

// The workflows of DIR (.github/workflows), each {file, name, workflow}, in
// file name order.
function readWorkflows(dir, YAML) {
  return fs.readdirSync(dir).filter((f) => /\.ya?ml$/.test(f)).sort().map((f) => {
    const text = fs.readFileSync(path.join(dir, f), 'utf8');
    const document = YAML.parseDocument(text);
    if (document.errors.length > 0)
      throw new Error(`${f}: ${document.errors[0].message}`);
    const workflow = document.toJS() ?? {};
    return {file: f, name: workflow.name ?? f, workflow};
  });
}

function triggers(workflow) {
  const on = workflow.on ?? workflow[true]; // YAML 1.1 readers take `on` for true
  if (typeof on === 'string')
    return {[on]: {}};
  if (Array.isArray(on))
    return Object.fromEntries(on.map((name) => [name, {}]));
  return Object.fromEntries(Object.entries(on ?? {}).map(([name, value]) => [name, value ?? {}]));
}

// The one event a workflow is rehearsed for, with the github context's
// fields that follow from it: the release's tag push first (vVERSION), then
// the release's publication, a push to the default branch, a run after
// another workflow, a dispatch by hand; a workflow with none of these is not
// rehearsed (null). `inputs` of a dispatch take their defaults, an input
// named tag the release's tag.
function rehearsedEvent(workflow, version, defaultBranch = 'main') {
  const on = triggers(workflow);
  const tag = `v${version}`;
  const tagRef = {ref: `refs/tags/${tag}`, ref_name: tag, ref_type: 'tag'};
  const branchRef = {ref: `refs/heads/${defaultBranch}`, ref_name: defaultBranch, ref_type: 'branch'};
  if (on.push?.tags)
    return {event_name: 'push', ...tagRef, event: {ref: tagRef.ref}, inputs: {}};
  if (on.release)
    return {event_name: 'release', ...tagRef,
      event: {action: 'published', release: {tag_name: tag, name: `vexlar-calc ${version}`, draft: false}},
      inputs: {}};
  if (on.push)
    return {event_name: 'push', ...branchRef, event: {ref: branchRef.ref}, inputs: {}};
  if (on.workflow_run)
    return {event_name: 'workflow_run', ...branchRef,
      event: {action: 'completed', workflow_run: {conclusion: 'success', head_branch: tag, event: 'push'}},
      inputs: {}};
  if (on.workflow_dispatch) {
    const inputs = {};
    for (const [name, input] of Object.entries(on.workflow_dispatch.inputs ?? {})) {
      if (input?.default !== undefined)
        inputs[name] = input.default;
      else if (/tag/i.test(name))
        inputs[name] = tag;
      else
        throw new Error(`the input ${name} of the dispatch has no default for the rehearsal to give`);
    }
    return {event_name: 'workflow_dispatch', ...branchRef, event: {inputs}, inputs};
  }
  return null;
}

function containerImage(job) {
  if (job.container === undefined)
    return undefined;
  return typeof job.container === 'string' ? job.container : job.container.image;
}

// The jobs of a workflow to rehearse, in an order where each comes after
// those it needs: every container job, and every job that one of them needs
// (a runner job then runs in the root as the runner's user). Each is
// {id, job, container: image or undefined}.
function rehearsedJobs(workflow) {
  const jobs = workflow.jobs ?? {};
  const needsOf = (id) => [].concat(jobs[id].needs ?? []);
  const wanted = new Set();
  const want = (id) => {
    if (!jobs[id])
      throw new Error(`a job needs '${id}', which the workflow has not`);
    if (wanted.has(id))
      return;
    wanted.add(id);
    needsOf(id).forEach(want);
  };
  Object.keys(jobs).filter((id) => containerImage(jobs[id]) !== undefined).forEach(want);
  const order = [];
  const placed = new Set();
  const place = (id, chain = []) => {
    if (placed.has(id))
      return;
    if (chain.includes(id))
      throw new Error(`the jobs ${chain.join(', ')} need each other`);
    needsOf(id).forEach((need) => place(need, [...chain, id]));
    placed.add(id);
    order.push(id);
  };
  Object.keys(jobs).filter((id) => wanted.has(id)).forEach((id) => place(id));
  return order.map((id) => ({id, job: jobs[id], container: containerImage(jobs[id])}));
}

// What the rehearsal cannot give a job, as a sentence, or undefined: another
// image than the root's, a matrix, services, container options beyond
// --shm-size, a runner that is not Linux.
function unrehearsable(job) {
  const image = containerImage(job);
  if (image !== undefined) {
    if (!rehearsedImages.includes(String(image)))
      return `its container image ${image} is not the rehearsal's Debian 12 (${rehearsedImages.join(', ')})`;
    const options = String(job.container.options ?? '').split(/\s+/).filter((o) => o !== '');
    const other = options.filter((o) => !/^--shm-size=\d+[kmg]?$/i.test(o));
    if (other.length > 0)
      return `its container options ${other.join(' ')} are not rehearsed`;
  } else if (!/ubuntu/.test(JSON.stringify(job['runs-on'] ?? ''))) {
    return `it runs on ${JSON.stringify(job['runs-on'])}, which no Linux root stands for`;
  }
  if (job.strategy?.matrix)
    return 'a matrix is not rehearsed';
  if (job.services)
    return 'services are not rehearsed';
  if (job.container?.credentials || job.container?.volumes || job.container?.ports)
    return 'container credentials, volumes and ports are not rehearsed';
  return undefined;
}

// The size of the container's /dev/shm (Docker's 64 MB unless --shm-size).
function shmSize(job) {
  const m = /--shm-size=(\d+)([kmg]?)/i.exec(String(job.container?.options ?? ''));
  return m ? `${m[1]}${m[2].toLowerCase()}` : '64m';
}

// The command line of a `run:` step's shell, with {0} for the script's
// file, as the runner gives it: no shell named (step, job or workflow
// defaults) is `bash -e {0}`; bash named is `bash --noprofile --norc -eo
// pipefail {0}`; sh is `sh -e {0}`; a command with {0} is taken as it is.
function shellCommand(workflow, job, step) {
  const shell = step.shell ?? job.defaults?.run?.shell ?? workflow.defaults?.run?.shell;
  if (shell === undefined)
    return ['bash', '-e', '{0}'];
  if (shell === 'bash')
    return ['bash', '--noprofile', '--norc', '-eo', 'pipefail', '{0}'];
  if (shell === 'sh')
    return ['sh', '-e', '{0}'];
  if (String(shell).includes('{0}'))
    return String(shell).split(/\s+/);
  throw new Error(`the shell ${shell} is not rehearsed`);
}

// The steps of a job, each {index, label, id, if, env, run, shell,
// workingDirectory} or {..., uses: 'owner/name', version, with}.
function jobSteps(workflow, job) {
  return (job.steps ?? []).map((step, index) => {
    const common = {index, id: step.id, if: step.if, env: step.env ?? {},
      continueOnError: step['continue-on-error'] === true, timeoutMinutes: step['timeout-minutes']};
    if (typeof step.run === 'string') {
      return {...common, label: step.name ?? `Run ${step.run.split('\n')[0]}`, run: step.run,
        shell: shellCommand(workflow, job, step),
        workingDirectory: step['working-directory'] ?? job.defaults?.run?.['working-directory']
          ?? workflow.defaults?.run?.['working-directory']};
    }
    if (typeof step.uses === 'string') {
      const [action, version] = step.uses.split('@');
      return {...common, label: step.name ?? `Run ${step.uses}`, uses: action, version, with: step.with ?? {}};
    }
    throw new Error(`step ${index + 1} has neither run: nor uses:`);
  });
}

module.exports = {readWorkflows, triggers, rehearsedEvent, rehearsedJobs, unrehearsable, shmSize, shellCommand,
  jobSteps, containerImage};
