// Keys by the names the browser tests use (playwright's: 'Enter',
// 'Control+C', 'Shift+A') as the values of WebDriver's key actions, which
// both Firefox's WebDriver BiDi and WebKitWebDriver's classic WebDriver take:
// a character stands for itself, every other key for a code point of the
// WebDriver standard's table of keys.
'use strict';

const namedKeys = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Escape: '\uE00C', Space: ' ', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016',
  Delete: '\uE017', Meta: '\uE03D',
};
for (let n = 1; n <= 12; ++n)
  namedKeys[`F${n}`] = String.fromCharCode(0xE031 + n - 1);

// Keys that WebDriver's table has no code point for: no WebDriver client can
// press them.
const keysWebDriverLacks = ['CapsLock'];

// The value of one key by name; throws for a key WebDriver cannot press.
function keyValue(name) {
  if ([...name].length === 1)
    return name;
  if (name in namedKeys)
    return namedKeys[name];
  throw new Error(`WebDriver has no key ${JSON.stringify(name)}`);
}

// A chord such as 'Control+Shift+A' as the key-down values in order; the
// keys go up in the reverse order.
function chordValues(chord) {
  const names = chord === '+' ? ['+'] : chord.split('+');
  return names.map(keyValue);
}

module.exports = { keyValue, chordValues, keysWebDriverLacks };
