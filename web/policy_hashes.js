// Writes into a page's Content-Security-Policy the SHA-256 hashes of its
// inline script and style elements, as the sources of script-src and
// style-src, so that the policy needs no 'unsafe-inline': an element that
// the page did not ship (an injection, a proxy's addition) is refused.
//   node web/policy_hashes.js PAGE      rewrites PAGE in place
// The page's last build step (CMakeLists.txt), over its final bytes; the
// site's copy of the page has bytes of its own, so make_site.js writes its
// hashes anew with withPolicyHashes.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');

// The text of each script element without src, and of each style element,
// in order, as the HTML parser takes them: a comment hides a tag, and an
// element's text ends at the first closing tag of its name.
function inlineElements(page) {
  const found = {script: [], style: []};
  const opening = /<!--|<(script|style)(\s[^>]*)?>/gi;
  for (let match = opening.exec(page); match; match = opening.exec(page)) {
    if (match[0] === '<!--') {
      const end = page.indexOf('-->', opening.lastIndex);
      opening.lastIndex = end < 0 ? page.length : end + 3;
      continue;
    }
    const name = match[1].toLowerCase();
    const closing = new RegExp(`</${name}[\\s>/]`, 'ig');
    closing.lastIndex = opening.lastIndex;
    const close = closing.exec(page);
    if (!close)
      throw new Error(`a <${name}> element has no closing tag`);
    const attributes = match[2] || '';
    if (!(name === 'script' && /\ssrc\s*=/i.test(attributes)))
      found[name].push(page.slice(opening.lastIndex, close.index));
    opening.lastIndex = close.index;
  }
  return found;
}

const sha256Source = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// `page` with its one policy's script-src and style-src holding the hashes
// of its inline elements in place of any hashes, 'unsafe-inline' or 'none'
// they held ('none' where the page has no such element).
function withPolicyHashes(page) {
  const policyPattern = /(<meta http-equiv="Content-Security-Policy"\s+content=")([^"]*)(">)/g;
  const policies = page.match(policyPattern) || [];
  if (policies.length !== 1)
    throw new Error(`the page has ${policies.length} Content-Security-Policy meta elements, not one`);
  const elements = inlineElements(page);
  const hashes = {'script-src': elements.script.map(sha256Source), 'style-src': elements.style.map(sha256Source)};
  return page.replace(policyPattern, (_, open, policy, close) => {
    const directives = policy.split(';').map((d) => d.trim()).filter((d) => d !== '').map((d) => d.split(/\s+/));
    for (const [name, sources] of Object.entries(hashes)) {
      const directive = directives.find((d) => d[0] === name);
      if (!directive)
        throw new Error(`the page's policy has no ${name} to write its hashes into`);
      const kept = directive.slice(1).filter((s) => !/^'(sha256-.*|unsafe-inline|none)'$/.test(s));
      const all = [...sources, ...kept];
      directive.splice(1, Infinity, ...(all.length > 0 ? all : ["'none'"]));
    }
    return open + directives.map((d) => d.join(' ')).join('; ') + close;
  });
}

module.exports = { withPolicyHashes };

if (require.main === module) {
  const [pagePath] = process.argv.slice(2);
  if (!pagePath) {
    console.error('usage: node policy_hashes.js PAGE');
    process.exit(2);
  }
  fs.writeFileSync(pagePath, withPolicyHashes(fs.readFileSync(pagePath, 'utf8')));
}
