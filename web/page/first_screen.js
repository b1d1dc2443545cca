// The first screen, the banner and the first prompt, drawn as soon as the
// console is in the document. This small script runs ahead of the
// console's own (web/page/terminal.js), whose parsing and set-up would
// otherwise come before anything is shown and cost a slow phone about as
// long again as a static page's whole start. The keys pressed before the
// console takes over are kept for it, in order.
'use strict';
var vexlarFirstScreen = (function () {
  // What the program writes before it first reads, captured from the same
  // program when the page is built (web/capture_first_screen.js).
  var firstScreen = '';
  var log = document.getElementById('console');

  // Adds text at the log's end in an element of its own, which the
  // accessibility layers expose as an object of its own (role paragraph; a
  // plain span they merge into the log's text): Chromium reports text added
  // to an object's own text as all of that text deleted and inserted again,
  // and so a screen reader heard the whole console anew at each write, but a
  // new object as an insertion alone. A rule of underscores is drawn, not read.
  function appendPiece(text) {
    var piece = document.createElement('span');
    piece.setAttribute('role', 'paragraph');
    var parts = text.split(/(_+)/);
    for (var i = 0; i < parts.length; ++i) {
      if (parts[i] === '')
        continue;
      if (i % 2 === 1) {
        var rule = document.createElement('span');
        rule.setAttribute('aria-hidden', 'true');
        rule.textContent = parts[i];
        piece.appendChild(rule);
      } else {
        piece.appendChild(document.createTextNode(parts[i]));
      }
    }
    log.appendChild(piece);
  }

  // Where nothing can run, nothing is drawn: the console says why instead.
  var drawn = null;
  if (firstScreen !== '' && typeof WebAssembly === 'object') {
    drawn = {start: log.childNodes.length};
    appendPiece(firstScreen);
  }

  // The keys that edit the line or hand it over, each kept as the console's
  // key handler reads it and marked where it types a character; any other
  // key (Tab, a shortcut, a modifier alone) is left to the browser. Kept
  // keys do nothing else: on the page itself they would do nothing, and in
  // the input they would type what the console types again when it takes
  // them.
  var kept = [];
  function keep(event) {
    var key = event.key;
    var character = key.length === 1 && !event.metaKey && !(event.ctrlKey && !event.altKey);
    var control = event.ctrlKey && !event.altKey && /^[udUD]$/.test(key);
    if (event.isComposing || !(character || control || key === 'Enter' || key === 'Backspace'))
      return;
    event.preventDefault();
    kept.push({key: key, character: character, keyCode: event.keyCode, ctrlKey: event.ctrlKey,
               altKey: event.altKey, metaKey: event.metaKey, shiftKey: event.shiftKey, isComposing: false,
               preventDefault: function () {}});
  }
  window.addEventListener('keydown', keep, true);

  return {
    text: firstScreen,
    // {start: the index of its piece in the log} where the first screen is
    // drawn, or null.
    drawn: drawn,
    appendPiece: appendPiece,
    // Stops keeping keys; returns those kept, oldest first.
    takeKeys: function () {
      window.removeEventListener('keydown', keep, true);
      var taken = kept;
      kept = [];
      return taken;
    },
  };
})();
