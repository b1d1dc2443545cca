// Rehearses the workflows' container jobs here, as GitHub's runners run
// them:
//   node tools/rehearse/rehearse.js [--cut-suites] ROOT_TAR WORK SOURCE
// For each workflow of SOURCE/.github/workflows, for the one event it is
// rehearsed for (workflows.js), each container job (and each job one needs)
// runs in a fresh copy of ROOT_TAR, a Debian 12 root (tools/rehearse/make-root):
// - as root (a runner job: as the runner's user, 1001), with a /dev, /proc,
//   /sys and /dev/shm of its own and apt's downloads kept in WORK/apt-archives
//   and WORK/apt-lists;
// - the workspace /__w/NAME/NAME made by the runner's user (uid 1001), HOME
//   /github/home made by it too, the event at /github/workflow/event.json;
// - each `run:` step as a script file under RUNNER_TEMP, run by the runner's
//   shell line (bash -e {0}) in the workspace, with the runner's variables,
//   the workflow's, job's and step's env, standard input empty; GITHUB_ENV,
//   GITHUB_PATH and GITHUB_OUTPUT read after each;
// - each `uses:` step by a stand-in of tools/rehearse/actions; an action
//   with none fails the job by name.
// ROOT_TAR is made first when missing (tools/rehearse/make-root). With
// --compare RELEASE, the release that the rehearsal's tag push made is then
// held against RELEASE (tools/rehearse/compare-releases). On GitHub's own
// runners (GITHUB_ACTIONS=true), where the workflows run for real and a
// container may not mount, nothing is rehearsed, and it says so.
// The commit rehearsed is SOURCE's HEAD, or, with changes not committed, a
// commit of the work tree as it is with HEAD's dates. With --cut-suites a
// step that runs a whole suite (make test, make try-page, ...) is not run:
// its git calls are probed in its place, and the job ends there.
// Artifacts of each workflow's run are kept in WORK/artifacts/WORKFLOW/NAME;
// the release that a tag push uploaded as an artifact with SHA256SUMS is
// what later workflows' `gh release download` gets. Logs: WORK/logs/.
// Needs root. Runs itself again in a mount and process namespace of its own
// (unshare), which takes every mount and process with it when it ends.
// Exits 0 when every rehearsed job passed.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {interpolate, condition, asString} = require('./expressions');
const plan = require('./workflows');

const args = process.argv.slice(2);
let cutSuites = false;
let compareWith;
for (;;) {
  if (args[0] === '--cut-suites') {
    cutSuites = true;
    args.shift();
  } else if (args[0] === '--compare' && args.length > 1) {
    compareWith = path.resolve(args[1]);
    args.splice(0, 2);
  } else {
    break;
  }
}
if (args.length !== 3) {
  console.error('usage: node rehearse.js [--cut-suites] [--compare RELEASE] ROOT_TAR WORK SOURCE');
  process.exit(2);
}
const [rootTar, work, source] = args.map((a) => path.resolve(a));
const actionsDir = path.join(__dirname, 'actions');

const repository = 'vexlar-calc/vexlar-calc';
const runnerUid = 1001;
const containerPath = '/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin';
// The actions the rehearsal stands in for, by owner/name.
const standIns = {
  'actions/checkout': 'checkout',
  'actions/upload-artifact': 'upload-artifact',
  'actions/download-artifact': 'download-artifact',
  'actions/upload-pages-artifact': 'upload-pages-artifact',
  'actions/configure-pages': 'configure-pages',
};
// A step that runs one of these is a whole suite, cut with --cut-suites:
// each is tested here by its own make target.
const suites = /(^|[\n;&|]\s*)(make\s+(test|try-page|fuzz|warnings|memcheck|rehearse(-all)?)\b|\.ci\/run\b)/;

function say(text) {
  process.stdout.write(`${text}\n`);
}

function run(command, argv, options = {}) {
  const result = childProcess.spawnSync(command, argv, {encoding: 'utf8', ...options});
  if (result.error)
    throw new Error(`${command}: ${result.error.message}`);
  if (result.status !== 0 && !options.mayFail)
    throw new Error(`${command} ${argv.join(' ')} failed (${result.status}): ${result.stderr ?? ''}`);
  return result;
}

// The paths under `dir` that are mount points now.
function mountsUnder(dir) {
  const unescape = (p) => p.replace(/\\(\d{3})/g, (_, o) => String.fromCharCode(parseInt(o, 8)));
  return fs.readFileSync('/proc/self/mountinfo', 'utf8').split('\n').filter((l) => l !== '')
    .map((l) => unescape(l.split(' ')[4])).filter((p) => p === dir || p.startsWith(`${dir}/`));
}

// Removes a job's root, its mounts first; refuses while any remains, so
// that no rm reaches through a mount.
function removeRoot(root) {
  for (const mount of mountsUnder(root).sort().reverse())
    run('umount', ['--lazy', mount], {mayFail: true});
  const left = mountsUnder(root);
  if (left.length > 0)
    throw new Error(`still mounted, so not removed: ${left.join(' ')}`);
  fs.rmSync(root, {recursive: true, force: true});
}

function checkSurroundings() {
  if (process.getuid() !== 0)
    throw new Error('the rehearsal needs root: it makes roots, mounts and chroots as the runner would');
  if (!fs.existsSync(rootTar))
    throw new Error(`no root ${rootTar}: tools/rehearse/make-root makes it`);
}

// The commit to rehearse and a bare repository whose refs (the default
// branch and the release's tag) hold it.
function originOf(version) {
  const git = (...a) => run('git', ['-C', source, ...a]).stdout.trim();
  const head = git('rev-parse', 'HEAD');
  const index = path.join(work, 'index');
  fs.rmSync(index, {force: true});
  const env = {...process.env, GIT_INDEX_FILE: index};
  run('git', ['-C', source, 'read-tree', 'HEAD'], {env});
  run('git', ['-C', source, 'add', '--all', '.'], {env});
  const tree = run('git', ['-C', source, 'write-tree'], {env}).stdout.trim();
  fs.rmSync(index, {force: true});
  let commit = head;
  if (tree !== git('rev-parse', 'HEAD^{tree}')) {
    const [author, authorDate, committer, committerDate] = git('log', '-1', '--format=%an <%ae>%n%ad%n%cn <%ce>%n%cd',
      '--date=raw').split('\n');
    const person = (who) => /^(.*) <(.*)>$/.exec(who);
    const [, an, ae] = person(author);
    const [, cn, ce] = person(committer);
    commit = run('git', ['-C', source, 'commit-tree', tree, '-p', head, '-m', 'The work tree, rehearsed'], {env: {
      ...process.env, GIT_AUTHOR_NAME: an, GIT_AUTHOR_EMAIL: ae, GIT_AUTHOR_DATE: authorDate,
      GIT_COMMITTER_NAME: cn, GIT_COMMITTER_EMAIL: ce, GIT_COMMITTER_DATE: committerDate}}).stdout.trim();
    say(`Rehearsing the work tree as it is: commit ${commit} on ${head}, with its dates`);
  } else {
    say(`Rehearsing ${head}`);
  }
  const origin = path.join(work, 'origin.git');
  fs.rmSync(origin, {recursive: true, force: true});
  run('git', ['init', '--quiet', '--bare', origin]);
  run('git', ['-C', origin, 'config', 'uploadpack.allowAnySHA1InWant', 'true']);
  run('git', ['-C', source, 'push', '--quiet', origin, `${commit}:refs/heads/main`, `${commit}:refs/tags/v${version}`]);
  return {commit, origin};
}

// Reads a file of GITHUB_ENV's or GITHUB_OUTPUT's form: NAME=VALUE lines, or
// NAME<<DELIMITER, the value's lines, DELIMITER.
function readCommandFile(file) {
  const values = {};
  if (!fs.existsSync(file))
    return values;
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i];
    if (line === '')
      continue;
    const heredoc = /^([^=<]+)<<(.+)$/.exec(line);
    if (heredoc) {
      const end = lines.indexOf(heredoc[2], i + 1);
      if (end < 0)
        throw new Error(`${file}: no line ${heredoc[2]} ends ${heredoc[1]}`);
      values[heredoc[1]] = lines.slice(i + 1, end).join('\n');
      i = end;
    } else {
      const at = line.indexOf('=');
      if (at < 0)
        throw new Error(`${file}: the line '${line}' is no NAME=VALUE`);
      values[line.slice(0, at)] = line.slice(at + 1);
    }
  }
  return values;
}

// Runs argv with its own process group, output appended to `log`; kills
// the group after `seconds`. Resolves to {status, timedOut}.
function runLogged(argv, options, log, seconds) {
  return new Promise((resolve, reject) => {
    const out = fs.openSync(log, 'a');
    const child = childProcess.spawn(argv[0], argv.slice(1), {...options, detached: true,
      stdio: ['ignore', out, out]});
    fs.closeSync(out);
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      try { process.kill(-child.pid, 'SIGKILL'); } catch { /* ended meanwhile */ }
    }, seconds * 1000);
    child.on('error', (error) => { clearTimeout(timer); reject(error); });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({status: code ?? (signal ? 128 : 1), timedOut});
    });
  });
}

function tail(file, lines) {
  const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  return text.split('\n').slice(-lines - 1).join('\n');
}

// Lays out a job's root: the runner's folders, the event, the mounts.
function prepareRoot(root, layout, job) {
  fs.mkdirSync(root, {recursive: true});
  run('tar', ['-C', root, '--extract', '--file', rootTar]);
  for (const dir of [layout.workspace, layout.home, layout.temp, layout.fileCommands, path.dirname(layout.eventPath)])
    fs.mkdirSync(path.join(root, dir), {recursive: true});
  // The runner makes these as its own user; only the workspace's parents
  // that it makes, not the root's own folders.
  for (const dir of layout.runnerOwned)
    run('chown', ['-R', `${runnerUid}:${runnerUid}`, path.join(root, dir)]);
  fs.copyFileSync('/etc/resolv.conf', path.join(root, 'etc/resolv.conf'));
  // Docker marks its containers so.
  if (job.container !== undefined)
    fs.writeFileSync(path.join(root, '.dockerenv'), '');

  const at = (p) => path.join(root, p);
  run('mount', ['-t', 'proc', 'proc', at('proc')]);
  run('mount', ['-t', 'sysfs', '-o', 'ro', 'sysfs', at('sys')]);
  // A /dev of the job's own, as a container has: no path into this
  // machine's devices that a removal could reach.
  run('mount', ['-t', 'tmpfs', '-o', 'mode=755,size=64k', 'tmpfs', at('dev')]);
  for (const [name, major, minor] of [['null', 1, 3], ['zero', 1, 5], ['full', 1, 7], ['random', 1, 8],
    ['urandom', 1, 9], ['tty', 5, 0]]) {
    run('mknod', ['-m', '666', at(`dev/${name}`), 'c', String(major), String(minor)]);
  }
  fs.mkdirSync(at('dev/pts'));
  fs.mkdirSync(at('dev/shm'));
  run('mount', ['-t', 'devpts', '-o', 'newinstance,ptmxmode=0666,mode=620', 'devpts', at('dev/pts')]);
  fs.symlinkSync('pts/ptmx', at('dev/ptmx'));
  run('mount', ['-t', 'tmpfs', '-o', `mode=1777,size=${layout.shm}`, 'shm', at('dev/shm')]);
  for (const [name, target] of [['fd', '/proc/self/fd'], ['stdin', '/proc/self/fd/0'], ['stdout', '/proc/self/fd/1'],
    ['stderr', '/proc/self/fd/2']])
    fs.symlinkSync(target, at(`dev/${name}`));
  // apt's downloads, kept for the next job and run: the packages, and the
  // lists, which the jobs' `apt-get update` then only brings up to date.
  fs.mkdirSync(path.join(work, 'apt-archives', 'partial'), {recursive: true});
  run('mount', ['--bind', path.join(work, 'apt-archives'), at('var/cache/apt/archives')]);
  fs.mkdirSync(path.join(work, 'apt-lists', 'partial'), {recursive: true});
  run('mount', ['--bind', path.join(work, 'apt-lists'), at('var/lib/apt/lists')]);
  if (job.container === undefined && layout.release) {
    fs.mkdirSync(at('run/rehearsal-release'), {recursive: true});
    run('mount', ['--bind', '-o', 'ro', layout.release, at('run/rehearsal-release')]);
    fs.copyFileSync(path.join(actionsDir, 'gh'), at('usr/local/bin/gh'));
    fs.chmodSync(at('usr/local/bin/gh'), 0o755);
  }
}

// The variables that the runner gives every step of the job.
function runnerVariables(layout, context, workflowName, jobId, stepNumber) {
  const commands = (kind) => `${layout.fileCommands}/${kind}_${stepNumber}`;
  return {
    PATH: containerPath, HOME: layout.home, CI: 'true', GITHUB_ACTIONS: 'true',
    GITHUB_WORKSPACE: layout.workspace, GITHUB_EVENT_PATH: layout.eventPath,
    GITHUB_EVENT_NAME: context.event_name, GITHUB_REF: context.ref, GITHUB_REF_NAME: context.ref_name,
    GITHUB_REF_TYPE: context.ref_type, GITHUB_REF_PROTECTED: 'false', GITHUB_SHA: context.sha,
    GITHUB_REPOSITORY: repository, GITHUB_REPOSITORY_OWNER: repository.split('/')[0],
    GITHUB_WORKFLOW: workflowName, GITHUB_JOB: jobId, GITHUB_RUN_ID: '1', GITHUB_RUN_NUMBER: '1',
    GITHUB_RUN_ATTEMPT: '1', GITHUB_ACTOR: 'rehearsal', GITHUB_TRIGGERING_ACTOR: 'rehearsal',
    GITHUB_SERVER_URL: 'https://github.com', GITHUB_API_URL: 'https://api.github.com',
    GITHUB_GRAPHQL_URL: 'https://api.github.com/graphql', GITHUB_HEAD_REF: '', GITHUB_BASE_REF: '',
    GITHUB_ACTION: `__run_${stepNumber}`, GITHUB_ENV: commands('set_env'), GITHUB_PATH: commands('add_path'),
    GITHUB_OUTPUT: commands('set_output'), GITHUB_STATE: commands('save_state'),
    GITHUB_STEP_SUMMARY: commands('step_summary'),
    RUNNER_OS: 'Linux', RUNNER_ARCH: 'X64', RUNNER_NAME: 'GitHub Actions 1', RUNNER_ENVIRONMENT: 'github-hosted',
    RUNNER_TEMP: layout.temp, RUNNER_TOOL_CACHE: layout.toolCache, RUNNER_WORKSPACE: path.dirname(layout.workspace),
  };
}

// Rehearses one job; resolves to true when it passed.
async function rehearseJob(entry, workflowFile, info, context, artifacts, release) {
  const {id, job} = entry;
  const label = `${workflowFile} ${id}`;
  const inContainer = entry.container !== undefined;
  const layout = inContainer
    ? {workspace: '/__w/vexlar-calc/vexlar-calc', home: '/github/home', temp: '/__w/_temp', toolCache: '/__t',
      fileCommands: '/__w/_temp/_runner_file_commands', eventPath: '/github/workflow/event.json',
      runnerOwned: ['/__w', '/github'], uid: 0, shm: plan.shmSize(job)}
    : {workspace: '/home/runner/work/vexlar-calc/vexlar-calc', home: '/home/runner',
      temp: '/home/runner/work/_temp', toolCache: '/opt/hostedtoolcache',
      fileCommands: '/home/runner/work/_temp/_runner_file_commands',
      eventPath: '/home/runner/work/_temp/_github_workflow/event.json', runnerOwned: ['/home/runner'],
      uid: runnerUid, shm: '64m', release};
  const jobDir = path.join(work, 'jobs', `${workflowFile.replace(/\.ya?ml$/, '')}-${id}`);
  const logDir = path.join(work, 'logs', `${workflowFile.replace(/\.ya?ml$/, '')}-${id}`);
  const root = path.join(jobDir, 'root');
  fs.rmSync(logDir, {recursive: true, force: true});
  fs.mkdirSync(logDir, {recursive: true});
  if (fs.existsSync(root))
    removeRoot(root);
  const started = Date.now();
  const deadline = started + (job['timeout-minutes'] ?? 360) * 60 * 1000;
  say(`== ${label}: ${job.name ?? id} (${inContainer ? `container ${entry.container}, as root`
    : `the runner's machine, as uid ${runnerUid}, in the Debian 12 root`})`);
  prepareRoot(root, layout, job);
  fs.writeFileSync(path.join(root, layout.eventPath), JSON.stringify(context.event, null, 2));

  const workflow = info.workflow;
  const contexts = {
    github: {...context, workspace: layout.workspace, repository, repository_owner: repository.split('/')[0],
      token: 'rehearsal-token', job: id, workflow: info.name, run_id: '1', run_number: '1', run_attempt: '1',
      actor: 'rehearsal', server_url: 'https://github.com', api_url: 'https://api.github.com'},
    inputs: context.inputs, secrets: {GITHUB_TOKEN: 'rehearsal-token'}, vars: {},
    runner: {os: 'Linux', arch: 'X64', temp: layout.temp, tool_cache: layout.toolCache, name: 'GitHub Actions 1'},
    job: {status: 'success'}, steps: {}, needs: {}, env: {},
  };
  // env: the workflow's, then the job's, each read with what came before.
  const env = {};
  for (const level of [workflow.env, job.container?.env, job.env]) {
    for (const [name, value] of Object.entries(level ?? {})) {
      contexts.env = {...env};
      env[name] = asString(interpolate(value, contexts));
    }
  }
  contexts.env = {...env};
  const extraPath = [];
  let passed = true;
  let ended = false;

  const steps = plan.jobSteps(workflow, job);
  for (const step of steps) {
    const number = step.index + 1;
    const stepLog = path.join(logDir, `${String(number).padStart(2, '0')}.log`);
    contexts.job.status = passed ? 'success' : 'failure';
    if (ended) {
      say(`   - ${step.label}: not run (the job was cut before it)`);
      continue;
    }
    let runIt;
    try {
      runIt = condition(step.if, contexts);
    } catch (error) {
      say(`   - ${step.label}: FAILED: if: ${error.message}`);
      passed = false;
      continue;
    }
    if (!runIt) {
      say(`   - ${step.label}: skipped (if: ${step.if ?? 'success()'})`);
      continue;
    }
    const stepEnv = {...env};
    let failure;
    const stepStarted = Date.now();
    try {
      contexts.env = {...env};
      for (const [name, value] of Object.entries(step.env))
        stepEnv[name] = asString(interpolate(value, {...contexts, env: {...stepEnv}}));
      const variables = {...runnerVariables(layout, context, info.name, id, number), ...stepEnv};
      if (extraPath.length > 0)
        variables.PATH = [...extraPath].reverse().join(':') + ':' + variables.PATH;
      for (const kind of ['set_env', 'add_path', 'set_output', 'save_state', 'step_summary']) {
        const file = path.join(root, layout.fileCommands, `${kind}_${number}`);
        fs.writeFileSync(file, '');
        fs.chownSync(file, runnerUid, runnerUid);
      }
      const seconds = Math.min((step.timeoutMinutes ?? 360) * 60, Math.max(1, (deadline - Date.now()) / 1000));
      let result;
      let command = [];
      let cut;
      if (step.run !== undefined) {
        const script = interpolate(step.run, {...contexts, env: {...stepEnv}});
        if (cutSuites && suites.test(script)) {
          cut = `a whole suite (${suites.exec(script)[2].trim()}), which make test runs here itself and`
            + ' make rehearse-all runs in full';
        }
        const scriptFile = `${layout.temp}/${number}-${Math.random().toString(16).slice(2)}.sh`;
        const probe = 'git -C "$GITHUB_WORKSPACE" rev-parse HEAD\ngit -C "$GITHUB_WORKSPACE" log -1 --format=%ct\n'
          + 'git -C "$GITHUB_WORKSPACE" ls-files --cached --others --exclude-standard | wc -l\n';
        fs.writeFileSync(path.join(root, scriptFile), cut ? probe : script);
        const shell = step.shell.map((word) => word.replace('{0}', scriptFile));
        const cwd = step.workingDirectory ? path.posix.resolve(layout.workspace, step.workingDirectory)
          : layout.workspace;
        command = ['chroot', `--userspec=${layout.uid}:${layout.uid}`, root, '/usr/bin/env', '-i', '-C', cwd,
          ...Object.entries(variables).map(([n, v]) => `${n}=${v}`), ...shell];
        if (cut)
          say(`   - ${step.label}: cut: ${cut}; its git calls probed in its place:`);
        fs.writeFileSync(stepLog, `${cut ? 'Probe' : 'Run'}: ${shell.join(' ')} in ${cwd}\n${cut ? probe : script}\n`);
        result = await runLogged(command, {}, stepLog, seconds);
        if (cut) {
          if (result.status === 0) {
            const output = fs.readFileSync(stepLog, 'utf8').split('\n').slice(probe.split('\n').length + 1);
            say(output.filter((l) => l !== '').map((l) => `       ${l}`).join('\n'));
          }
          ended = true;
        }
      } else {
        const standIn = standIns[step.uses];
        if (!standIn)
          throw new Error(`the action ${step.uses}@${step.version} is not rehearsed: no stand-in for it`);
        const inputs = Object.fromEntries(Object.entries(step.with).map(([name, value]) =>
          [`INPUT_${name.toUpperCase().replace(/[- ]/g, '_')}`, asString(interpolate(value, {...contexts,
            env: {...stepEnv}}))]));
        const variables = {...runnerVariables(layout, context, info.name, id, number), ...stepEnv, ...inputs,
          REHEARSAL_ROOT: root, REHEARSAL_USER: String(layout.uid), REHEARSAL_INPUTS: Object.keys(step.with).join('\n'),
          REHEARSAL_ORIGIN: context.origin, REHEARSAL_ARTIFACTS: artifacts,
          GITHUB_OUTPUT: path.join(root, layout.fileCommands, `set_output_${number}`),
          PATH: process.env.PATH};
        fs.writeFileSync(stepLog, `Stand-in: ${standIn} for ${step.uses}@${step.version}\n`);
        result = await runLogged([path.join(actionsDir, standIn)], {env: variables}, stepLog, seconds);
      }
      if (result.timedOut)
        failure = `ran past its time (${Math.round(seconds / 60)} minutes)`;
      else if (result.status !== 0)
        failure = `exit status ${result.status}`;
      // What the step handed on to later steps.
      const fileOf = (kind) => path.join(root, layout.fileCommands, `${kind}_${number}`);
      Object.assign(env, readCommandFile(fileOf('set_env')));
      extraPath.push(...fs.readFileSync(fileOf('add_path'), 'utf8').split('\n').filter((l) => l !== ''));
      if (step.id)
        contexts.steps[step.id] = {outputs: readCommandFile(fileOf('set_output')),
          outcome: failure ? 'failure' : 'success', conclusion: failure && !step.continueOnError ? 'failure' : 'success'};
    } catch (error) {
      failure = error.message;
    }
    const took = `${Math.round((Date.now() - stepStarted) / 1000)} s`;
    if (failure) {
      say(`   - ${step.label}: FAILED (${failure}, ${took}); the end of its log, ${stepLog}:`);
      say(tail(stepLog, 25).split('\n').map((l) => `       ${l}`).join('\n'));
      if (!step.continueOnError)
        passed = false;
    } else if (!ended) {
      say(`   - ${step.label}: passed (${took})`);
    }
    contexts.env = {...env};
  }
  say(`   ${label}: ${passed ? 'passed' : 'FAILED'} in ${Math.round((Date.now() - started) / 1000)} s`);
  // A root is large once the job installed its tools: kept only when the
  // job failed, for a look inside.
  if (passed)
    removeRoot(jobDir);
  else
    for (const mount of mountsUnder(root).sort().reverse())
      run('umount', ['--lazy', mount], {mayFail: true});
  return passed;
}

// The order workflows are rehearsed in: a push to the branch, the tag's
// push (which makes the release), then what follows a release.
const eventOrder = ['push:branch', 'push:tag', 'release', 'workflow_run', 'workflow_dispatch'];

async function main() {
  checkSurroundings();
  const YAML = require(path.join(process.env.VEXLAR_LINT_NODE_MODULES
    || path.join(__dirname, '..', 'lint', 'node_modules'), 'yaml'));
  const version = /project\(vexlar-calc VERSION ([0-9.]+)/.exec(fs.readFileSync(path.join(source, 'CMakeLists.txt'),
    'utf8'))[1];
  fs.mkdirSync(work, {recursive: true});
  const {commit, origin} = originOf(version);
  const workflows = plan.readWorkflows(path.join(source, '.github', 'workflows'), YAML)
    .map((info) => ({...info, event: plan.rehearsedEvent(info.workflow, version)}))
    .filter((info) => info.event !== null)
    .sort((a, b) => eventOrder.indexOf(`${a.event.event_name}${a.event.event_name === 'push' ? `:${a.event.ref_type}` : ''}`)
      - eventOrder.indexOf(`${b.event.event_name}${b.event.event_name === 'push' ? `:${b.event.ref_type}` : ''}`));
  const releases = path.join(work, 'releases');
  fs.rmSync(releases, {recursive: true, force: true});
  fs.mkdirSync(releases, {recursive: true});
  fs.rmSync(path.join(work, 'artifacts'), {recursive: true, force: true});
  const failed = [];
  const started = Date.now();
  for (const info of workflows) {
    const jobs = plan.rehearsedJobs(info.workflow);
    if (jobs.length === 0)
      continue;
    say(`${info.file}: rehearsed for ${info.event.event_name} of ${info.event.ref}`);
    const artifacts = path.join(work, 'artifacts', info.file.replace(/\.ya?ml$/, ''));
    fs.mkdirSync(artifacts, {recursive: true});
    const context = {...info.event, sha: commit, origin};
    const results = {};
    for (const entry of jobs) {
      const label = `${info.file} ${entry.id}`;
      const needs = [].concat(entry.job.needs ?? []);
      const reason = plan.unrehearsable(entry.job);
      if (reason) {
        say(`== ${label}: FAILED: not rehearsed: ${reason}`);
        failed.push(label);
        results[entry.id] = false;
        continue;
      }
      if (needs.some((need) => !results[need])) {
        say(`== ${label}: not run: a job it needs failed`);
        results[entry.id] = false;
        continue;
      }
      results[entry.id] = await rehearseJob(entry, info.file, info, context, artifacts,
        path.join(releases));
      if (!results[entry.id])
        failed.push(label);
    }
    // The release a tag push made: its artifact with SHA256SUMS, as the
    // publish job puts it in the release.
    if (info.event.ref_type === 'tag' && info.event.event_name === 'push') {
      for (const name of fs.readdirSync(artifacts)) {
        if (fs.existsSync(path.join(artifacts, name, 'SHA256SUMS')))
          fs.cpSync(path.join(artifacts, name), path.join(releases, `v${version}`), {recursive: true});
      }
    }
  }
  const minutes = ((Date.now() - started) / 60000).toFixed(1);
  if (failed.length > 0) {
    say(`The rehearsal FAILED in ${minutes} min: ${failed.join(', ')} (logs in ${path.join(work, 'logs')})`);
    process.exit(1);
  }
  say(`The rehearsal passed in ${minutes} min${cutSuites ? ' (whole suites cut)' : ''}`);
  if (compareWith) {
    say(`The clean root's release against ${compareWith}:`);
    const compared = childProcess.spawnSync(path.join(__dirname, 'compare-releases'),
      [path.join(releases, `v${version}`), compareWith], {stdio: 'inherit'});
    process.exit(compared.status ?? 2);
  }
}

// The namespace's first process is this script again, marked so by a
// variable of its own.
if (process.env.VEXLAR_REHEARSAL_NAMESPACE !== '1') {
  if (process.env.GITHUB_ACTIONS === 'true') {
    console.log('The workflows are not rehearsed on GitHub\'s runners, where they run for real (GITHUB_ACTIONS=true)');
    process.exit(0);
  }
  if (process.getuid() !== 0) {
    console.error('rehearsal: it needs root: it makes roots, mounts and chroots as the runner would');
    process.exit(2);
  }
  const made = childProcess.spawnSync(path.join(__dirname, 'make-root'), [rootTar],
    {stdio: 'inherit'});
  if (made.status !== 0)
    process.exit(made.status ?? 2);
  const inner = childProcess.spawnSync('unshare', ['--mount', '--pid', '--fork', '--propagation', 'private',
    process.execPath, __filename, ...process.argv.slice(2)],
  {stdio: 'inherit', env: {...process.env, VEXLAR_REHEARSAL_NAMESPACE: '1'}});
  if (inner.error) {
    console.error(`rehearsal: unshare (Debian package util-linux): ${inner.error.message}`);
    process.exit(2);
  }
  process.exit(inner.status ?? 2);
}

main().catch((error) => {
  console.error(`rehearsal: ${error.message}`);
  process.exit(2);
});
