// The part of the workflows' `${{ ... }}` expressions that the rehearsal
// understands: contexts read by name (github.ref, env.X, inputs.tag,
// steps.ID.outputs.X, ...), string, number and boolean literals, ! && || ==
// != < <= > >= and parentheses, and the functions below. Anything else throws
// an Error that names it, so that a workflow the rehearsal cannot read fails
// by name rather than being rehearsed as something else.
'use strict';

// A value as GitHub's expressions coerce it to a string (null is '').
function asString(value) {
  if (value === null || value === undefined)
    return '';
  if (typeof value === 'object')
    return JSON.stringify(value);
  return String(value);
}

function truthy(value) {
  return !(value === null || value === undefined || value === false || value === 0 || value === ''
    || Number.isNaN(value));
}

// Loose equality as the runner compares: strings case-insensitively, mixed
// types as numbers.
function equal(a, b) {
  if (typeof a === 'string' && typeof b === 'string')
    return a.toLowerCase() === b.toLowerCase();
  if (typeof a === typeof b)
    return a === b;
  const number = (v) => (v === null || v === undefined ? 0 : v === true ? 1 : v === false ? 0 : Number(v));
  return number(a) === number(b);
}

const functions = {
  startsWith: (s, p) => asString(s).toLowerCase().startsWith(asString(p).toLowerCase()),
  endsWith: (s, p) => asString(s).toLowerCase().endsWith(asString(p).toLowerCase()),
  contains: (s, p) => (Array.isArray(s) ? s.some((v) => equal(v, p))
    : asString(s).toLowerCase().includes(asString(p).toLowerCase())),
  format: (f, ...args) => asString(f).replace(/\{(\d+)\}/g, (_, i) => asString(args[Number(i)])),
  toJSON: (v) => JSON.stringify(v, null, 2),
  fromJSON: (v) => JSON.parse(asString(v)),
  join: (a, sep = ',') => (Array.isArray(a) ? a.map(asString).join(asString(sep)) : asString(a)),
};
// The status functions read the job's state, which the caller gives as
// contexts.job.status ('success' or 'failure').
const statusFunctions = {
  success: (c) => c.job?.status !== 'failure',
  failure: (c) => c.job?.status === 'failure',
  always: () => true,
  cancelled: () => false,
};

function tokenize(text) {
  const tokens = [];
  const pattern = /\s*(?:('(?:[^']|'')*')|(\d+(?:\.\d+)?)|([A-Za-z_][A-Za-z0-9_-]*)|(&&|\|\||==|!=|<=|>=|[!<>().,[\]*]))/y;
  let at = 0;
  while (at < text.length) {
    if (/^\s*$/.test(text.slice(at)))
      break;
    pattern.lastIndex = at;
    const m = pattern.exec(text);
    if (!m)
      throw new Error(`cannot read the expression '${text}' at '${text.slice(at)}'`);
    at = pattern.lastIndex;
    if (m[1] !== undefined)
      tokens.push({kind: 'string', value: m[1].slice(1, -1).replace(/''/g, "'")});
    else if (m[2] !== undefined)
      tokens.push({kind: 'number', value: Number(m[2])});
    else if (m[3] !== undefined)
      tokens.push({kind: 'name', value: m[3]});
    else
      tokens.push({kind: 'op', value: m[4]});
  }
  return tokens;
}

// evaluate('github.ref_name', contexts): the value of one expression (the
// text between ${{ and }}). contexts: {github, env, inputs, steps, needs,
// runner, job, secrets, vars, matrix}; a context that is not given is
// unknown, and reading it throws.
function evaluate(text, contexts) {
  const tokens = tokenize(text);
  let i = 0;
  const peek = () => tokens[i];
  const isOp = (value) => peek()?.kind === 'op' && peek().value === value;
  const expectOp = (value) => {
    if (!isOp(value))
      throw new Error(`expected '${value}' in the expression '${text}'`);
    ++i;
  };

  function primary() {
    const token = tokens[i++];
    if (!token)
      throw new Error(`the expression '${text}' ends too soon`);
    if (token.kind === 'string' || token.kind === 'number')
      return token.value;
    if (token.kind === 'op' && token.value === '(') {
      const value = or();
      expectOp(')');
      return value;
    }
    if (token.kind === 'op' && token.value === '!')
      return !truthy(primary());
    if (token.kind !== 'name')
      throw new Error(`unexpected '${token.value}' in the expression '${text}'`);
    if (token.value === 'true' || token.value === 'false')
      return token.value === 'true';
    if (token.value === 'null')
      return null;
    if (isOp('(')) {
      ++i;
      const args = [];
      while (!isOp(')')) {
        args.push(or());
        if (isOp(','))
          ++i;
        else if (!isOp(')'))
          throw new Error(`expected ',' or ')' in the expression '${text}'`);
      }
      ++i;
      if (statusFunctions[token.value])
        return statusFunctions[token.value](contexts);
      if (functions[token.value])
        return functions[token.value](...args);
      throw new Error(`the function ${token.value}() in '${text}' is not rehearsed`);
    }
    if (!(token.value in contexts) || contexts[token.value] === undefined)
      throw new Error(`the context '${token.value}' in '${text}' is not rehearsed`);
    let value = contexts[token.value];
    for (;;) {
      if (isOp('.')) {
        ++i;
        const name = tokens[i++];
        if (!name || name.kind !== 'name')
          throw new Error(`expected a name after '.' in the expression '${text}'`);
        value = value === null || value === undefined ? null : value[name.value] ?? null;
      } else if (isOp('[')) {
        ++i;
        const key = or();
        expectOp(']');
        value = value === null || value === undefined ? null : value[key] ?? null;
      } else {
        return value;
      }
    }
  }
  function comparison() {
    let left = primary();
    for (;;) {
      const op = peek()?.kind === 'op' && ['==', '!=', '<', '<=', '>', '>='].includes(peek().value) ? peek().value
        : undefined;
      if (!op)
        return left;
      ++i;
      const right = primary();
      if (op === '==')
        left = equal(left, right);
      else if (op === '!=')
        left = !equal(left, right);
      else {
        const [a, b] = [Number(left), Number(right)];
        left = op === '<' ? a < b : op === '<=' ? a <= b : op === '>' ? a > b : a >= b;
      }
    }
  }
  function and() {
    let left = comparison();
    while (isOp('&&')) {
      ++i;
      const right = comparison();
      left = truthy(left) ? right : left;
    }
    return left;
  }
  function or() {
    let left = and();
    while (isOp('||')) {
      ++i;
      const right = and();
      left = truthy(left) ? left : right;
    }
    return left;
  }

  const value = or();
  if (i !== tokens.length)
    throw new Error(`unexpected '${tokens[i].value}' in the expression '${text}'`);
  return value;
}

// interpolate('refs/tags/${{ env.TAG }}', contexts): the string with each
// ${{ ... }} replaced by its value as a string. Values that are not strings
// are returned as they are when the whole string is one expression.
function interpolate(value, contexts) {
  if (typeof value !== 'string')
    return value;
  const whole = /^\s*\$\{\{(.*?)\}\}\s*$/s.exec(value);
  if (whole && !whole[1].includes('}}'))
    return evaluate(whole[1], contexts);
  return value.replace(/\$\{\{(.*?)\}\}/gs, (_, text) => asString(evaluate(text, contexts)));
}

// A step's or job's `if:`: an expression with or without ${{ }}; success()
// when there is none, and success() && ... unless it calls a status
// function itself, as the runner reads it.
function condition(text, contexts) {
  if (text === undefined || text === null)
    return statusFunctions.success(contexts);
  if (typeof text === 'boolean')
    return text && statusFunctions.success(contexts);
  let expression = String(text).trim();
  const wrapped = /^\$\{\{(.*)\}\}$/s.exec(expression);
  if (wrapped)
    expression = wrapped[1];
  const value = truthy(evaluate(expression, contexts));
  if (/\b(success|failure|always|cancelled)\s*\(/.test(expression))
    return value;
  return value && statusFunctions.success(contexts);
}

module.exports = {evaluate, interpolate, condition, asString, truthy};
