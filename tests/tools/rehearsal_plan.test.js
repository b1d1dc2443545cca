// The rehearsal's reading of workflows (tools/rehearse/workflows.js,
// expressions.js) on a small workflow of the test's own: which event, which
// jobs in which order, each step's shell line, and the expressions it
// understands or refuses by name.
//   VEXLAR_LINT_NODE_MODULES=... node --test rehearsal_plan.test.js
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const tools = path.join(__dirname, '..', '..', 'tools', 'rehearse');
const plan = require(path.join(tools, 'workflows.js'));
const {evaluate, interpolate, condition} = require(path.join(tools, 'expressions.js'));
const YAML = require(path.join(process.env.VEXLAR_LINT_NODE_MODULES, 'yaml'));

const fixture = `
name: Fixture
on:
  push:
    tags: ["v*"]
  pull_request:
env:
  TAG: \${{ github.ref_name }}
defaults:
  run:
    shell: bash
jobs:
  publish:
    runs-on: ubuntu-24.04
    needs: [build, checksums]
    steps:
      - run: echo publish
  build:
    runs-on: ubuntu-24.04
    container:
      image: debian:12
      options: --shm-size=2g
    needs: checksums
    steps:
      - name: Tools
        run: apt-get update
        shell: sh
      - uses: actions/checkout@0123456789abcdef0123456789abcdef01234567 # v5
        with:
          persist-credentials: false
      - run: make release
        working-directory: sub
  checksums:
    runs-on: ubuntu-24.04
    steps:
      - run: gh release download
  windows:
    runs-on: windows-2022
    steps:
      - run: dir
`;

function workflows() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rehearsal-plan-'));
  try {
    fs.writeFileSync(path.join(dir, 'fixture.yml'), fixture);
    fs.writeFileSync(path.join(dir, 'notes.txt'), 'not a workflow');
    return plan.readWorkflows(dir, YAML);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

test('a tag push is the event rehearsed, before a pull request', () => {
  const [{workflow}] = workflows();
  assert.deepEqual(plan.rehearsedEvent(workflow, '1.2.3'),
    {event_name: 'push', ref: 'refs/tags/v1.2.3', ref_name: 'v1.2.3', ref_type: 'tag',
      event: {ref: 'refs/tags/v1.2.3'}, inputs: {}});
  assert.equal(plan.rehearsedEvent({on: {release: {types: ['published']}}}, '1.2.3').event.release.tag_name,
    'v1.2.3');
  assert.equal(plan.rehearsedEvent({on: 'push'}, '1.2.3').ref, 'refs/heads/main');
  assert.equal(plan.rehearsedEvent({on: {workflow_dispatch: {inputs: {tag: {required: true}}}}}, '1.2.3')
    .inputs.tag, 'v1.2.3');
  assert.throws(() => plan.rehearsedEvent({on: {workflow_dispatch: {inputs: {size: {required: true}}}}}, '1'),
    /the input size of the dispatch has no default/);
  assert.equal(plan.rehearsedEvent({on: {pull_request: {}}}, '1'), null);
});

test('the container jobs and the jobs they need, each after its needs; no other', () => {
  const [{workflow}] = workflows();
  const jobs = plan.rehearsedJobs(workflow);
  assert.deepEqual(jobs.map((j) => [j.id, j.container]), [['checksums', undefined], ['build', 'debian:12']]);
  assert.throws(() => plan.rehearsedJobs({jobs: {a: {container: 'debian:12', needs: 'b'}, b: {needs: 'a'}}}),
    /need each other/);
  assert.throws(() => plan.rehearsedJobs({jobs: {a: {container: 'debian:12', needs: 'gone'}}}), /'gone'/);
});

test('what the rehearsal cannot give a job is said', () => {
  const [{workflow}] = workflows();
  assert.equal(plan.unrehearsable(workflow.jobs.build), undefined);
  assert.equal(plan.shmSize(workflow.jobs.build), '2g');
  assert.equal(plan.shmSize({container: 'debian:12'}), '64m');
  assert.match(plan.unrehearsable({container: 'ubuntu:24.04'}), /image ubuntu:24.04 is not/);
  assert.match(plan.unrehearsable({container: {image: 'debian:12', options: '--privileged'}}), /--privileged/);
  assert.match(plan.unrehearsable(workflow.jobs.windows), /windows-2022/);
  assert.match(plan.unrehearsable({container: 'debian:12', services: {db: {}}}), /services/);
});

test('each step as the runner runs it', () => {
  const [{workflow}] = workflows();
  const steps = plan.jobSteps(workflow, workflow.jobs.build);
  assert.deepEqual(steps.map((s) => [s.label, s.shell, s.uses, s.version, s.workingDirectory]), [
    ['Tools', ['sh', '-e', '{0}'], undefined, undefined, undefined],
    ['Run actions/checkout@0123456789abcdef0123456789abcdef01234567', undefined, 'actions/checkout',
      '0123456789abcdef0123456789abcdef01234567', undefined],
    ['Run make release', ['bash', '--noprofile', '--norc', '-eo', 'pipefail', '{0}'], undefined, undefined, 'sub'],
  ]);
  assert.deepEqual(steps[1].with, {'persist-credentials': false});
  assert.deepEqual(plan.shellCommand({}, {}, {}), ['bash', '-e', '{0}']);
  assert.throws(() => plan.shellCommand({}, {}, {shell: 'pwsh'}), /the shell pwsh is not rehearsed/);
});

test('expressions: contexts, operators and functions', () => {
  const contexts = {github: {ref_name: 'v1.2.3', event: {release: null}}, env: {TAG: 'v1.2.3'},
    inputs: {tag: 'v9.9.9'}, job: {status: 'success'}, steps: {made: {outputs: {file: 'a.deb'}}}};
  const cases = [
    ['github.ref_name', 'v1.2.3'],
    ["github.event.release.tag_name || inputs.tag", 'v9.9.9'],
    ["startsWith(github.ref_name, 'V1.')", true],
    ["env.TAG == 'V1.2.3' && !contains(github.ref_name, 'rc')", true],
    ["format('{0}-{1}', env.TAG, steps.made.outputs.file)", 'v1.2.3-a.deb'],
    ["steps['made'].outputs.missing", null],
    ["(2 < 1) != false", false],
    ["1 <= 1 && 2 >= 3", false],
  ];
  for (const [text, want] of cases)
    assert.deepEqual(evaluate(text, contexts), want, text);
  assert.equal(interpolate('refs/tags/${{ env.TAG }}', contexts), 'refs/tags/v1.2.3');
  assert.equal(interpolate('${{ 1 == 1 }}', contexts), true);
  assert.throws(() => evaluate('secrets.TOKEN', contexts), /the context 'secrets' .* is not rehearsed/);
  assert.throws(() => evaluate("hashFiles('**/lock')", contexts), /hashFiles\(\) .* is not rehearsed/);
  assert.throws(() => evaluate('env.TAG ==', contexts), /ends too soon/);
});

test("a step's if: adds success() unless it names a status", () => {
  const passing = {github: {event_name: 'push'}, job: {status: 'success'}};
  const failing = {...passing, job: {status: 'failure'}};
  assert.equal(condition(undefined, passing), true);
  assert.equal(condition(undefined, failing), false);
  assert.equal(condition("github.event_name == 'push'", failing), false);
  assert.equal(condition('${{ always() }}', failing), true);
  assert.equal(condition('failure()', failing), true);
  assert.equal(condition("${{ github.event_name != 'push' }}", passing), false);
});
