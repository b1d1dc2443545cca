// The console: what a terminal does for the calculator, and no more. It
// draws the program's text, edits the line being typed as a terminal in
// cooked mode does (echo, Backspace, Ctrl+U, Enter hands the line over,
// Ctrl+D on an empty line ends the input, type-ahead is kept), and during
// the closing wait hands single key presses over instead. The program asks
// for these through Module.terminal (src/*/..._web.cpp).
'use strict';
var vexlarTerminal = (function () {
  var terminalArea = document.getElementById('terminal');
  var log = document.getElementById('console');
  var lineView = document.getElementById('line');
  var cursor = document.getElementById('cursor');
  var keys = document.getElementById('keys');
  var touchKeys = document.getElementById('touch-keys');
  var enterButton = document.getElementById('enter');
  var minusButton = document.getElementById('minus');
  var newButton = document.getElementById('new');
  var touchScreen = window.matchMedia('(pointer: coarse)');

  var encoder = new TextEncoder();
  var decoder = new TextDecoder();
  var endOfInput = null;   // the mark that Ctrl+D on an empty line leaves in the typed input
  var typed = [];          // lines handed over and not yet read: byte arrays, or endOfInput
  var line = '';           // the line being edited
  var lastShownLine = '';  // the text after the log's last line end
  var unsaid = '';         // what the program wrote after its last line end, not yet said
  var waitingReader = null;
  var keyWait = false;     // true while the program waits for a single key
  var pressed = [];        // keys pressed during the wait and not yet taken
  var waitingForKey = null;
  // The input takes the focus once a prompt names it: at the first one,
  // and after the page's own keys were focused and pressed (by a screen
  // reader, say), at the prompt that answers the press.
  var focusAtNextPrompt = true;
  // On a touch screen, focusing the input opens no keyboard until a tap
  // does: till then the cursor is drawn hollow and a hint says to tap.
  var keyboardOpened = false;
  var startOver = null;    // starts a new run of the program, given by the page's start
  var runStopped = false;  // true once the program can no longer run
  // What the program writes before it first reads (the banner and the
  // first prompt): each run's console shows it at once.
  var firstScreen = vexlarFirstScreen.text;
  // The first screen drawn for the run under way, till the program's first
  // read confirms it: {text, written: what the program wrote so far, start
  // and count: its nodes in the log, lastShownLine before it}; or null.
  var drawn = null;
  // Nothing reads the layout or takes the focus, and the program does not
  // start, before the page's first frame is drawn: the first screen comes
  // as soon as a static page's would.
  var firstFrameDrawn = false;
  var waitingForFirstFrame = [];

  // Adds text at the log's end, as a piece of its own (first_screen.js).
  function appendToLog(text) {
    if (text === '')
      return;
    vexlarFirstScreen.appendPiece(text);
    noteShown(text);
  }
  function noteShown(text) {
    var lineEnd = text.lastIndexOf('\n');
    lastShownLine = lineEnd < 0 ? lastShownLine + text : text.slice(lineEnd + 1);
  }

  // The program's lines are said as they end; the prompt that ends its
  // text, once it waits for what it asks (sayPrompt). What the player typed
  // is not: the screen reader echoed it as it was typed.
  function sayProgramText(text) {
    var lines = (unsaid + text).split('\n');
    unsaid = lines.pop();
    lines.forEach(vexlarSpeech.say);
  }
  function sayPrompt() {
    if (unsaid !== '')
      vexlarSpeech.say(unsaid);
    unsaid = '';
  }

  // A line handed over begins a new exchange: the program's answer to it is
  // what is said next. A new run drops what was still to be said.
  function beginExchange(newRun) {
    vexlarSpeech.forget(newRun);
    unsaid = '';
  }

  // A comma is the decimal point of many players' keyboards: the program
  // reads a point.
  function asTyped(text) {
    return text.replace(/,/g, '.');
  }

  // How much of the visual viewport's bottom the page's own keys take, in
  // CSS pixels: none where they are not shown.
  function touchKeysHeight() {
    if (getComputedStyle(touchKeys).display === 'none')
      return 0;
    var scale = window.visualViewport ? window.visualViewport.scale : 1;
    return touchKeys.offsetHeight / scale;
  }

  // How much of the layout viewport's bottom the visual viewport leaves
  // out at the page's own scale: an on-screen keyboard that shrinks only
  // the visual viewport (Safari on an iPhone, Firefox on Android) covers
  // it. Under a zoom the visual viewport is smaller by design: none.
  function hiddenBelowView() {
    var viewport = window.visualViewport;
    if (!viewport || Math.abs(viewport.scale - 1) > 0.01)
      return 0;
    return Math.max(0, document.documentElement.clientHeight - viewport.offsetTop - viewport.height);
  }

  // The page's own keys sit at the bottom right of the visual viewport,
  // at their usual size on the screen, which an open on-screen keyboard
  // or a zoom makes smaller than the page's: there a key fixed to the
  // page's bottom would be under the keyboard or out of sight.
  function placeTouchKeys() {
    var viewport = window.visualViewport;
    var height = touchKeysHeight();
    if (height === 0)
      return;
    if (viewport) {
      var scale = 1 / viewport.scale;
      touchKeys.classList.add('follows-visual-viewport');
      var x = viewport.offsetLeft + viewport.width - touchKeys.offsetWidth * scale;
      var y = viewport.offsetTop + viewport.height - touchKeys.offsetHeight * scale;
      touchKeys.style.transform = 'translate(' + x + 'px, ' + y + 'px) scale(' + scale + ')';
    }
    // Room below the last line, and a margin that scrolling the cursor
    // into view keeps clear, both as high as the keys and whatever covers
    // the layout viewport's bottom: the keys never cover the line being
    // typed, and it stays in sight.
    var room = height + hiddenBelowView();
    terminalArea.style.setProperty('--touch-keys-height', room + 'px');
    cursor.style.scrollMarginBottom = room + 'px';
  }

  var placing = false;     // true while placeInput waits for the next frame

  // The input at the cursor; on a touch screen over the whole line being
  // typed, from where its text starts on the cursor's line to the screen's
  // right edge (and at least 24 px each way, as the style says), so that a
  // long press on it offers Paste.
  function placeKeysInput() {
    var left = cursor.offsetLeft;
    var width = '';
    if (touchScreen.matches) {
      var screenRight = cursor.offsetParent ? cursor.offsetParent.clientWidth - parseFloat(
        getComputedStyle(cursor.offsetParent).paddingRight) : left;
      var rects = lineView.getClientRects();
      var last = rects[rects.length - 1];
      var cursorRect = cursor.getBoundingClientRect();
      if (last && Math.abs(last.bottom - cursorRect.bottom) < cursorRect.height / 2)
        left -= last.width;
      left = Math.max(0, Math.min(left, screenRight - 24));
      width = Math.max(24, screenRight - left) + 'px';
    }
    keys.style.left = left + 'px';
    keys.style.top = cursor.offsetTop + 'px';
    keys.style.width = width;
  }

  function render() {
    lineView.textContent = line;
    if (keys.value !== line)
      keys.value = line;
    if (!placing && firstFrameDrawn) {
      placing = true;
      requestAnimationFrame(placeInput);
    }
  }

  // The input follows the cursor, and the cursor is kept in view, once a
  // frame: placing them reads the layout, which each write of the program
  // would otherwise have the browser redo at once (four times before the
  // first prompt: `make bench` shows the banner's time under slowdown).
  function placeInput() {
    placing = false;
    placeKeysInput();
    placeTouchKeys();
    cursor.scrollIntoView({block: 'nearest'});
    placeTouchKeys(); // where the scroll took the visual viewport
  }

  // The text of the last line shown, as the input's label: the prompt
  // that the typing answers. An empty last line (an entry just handed
  // over) leaves the label as it is, until the program writes. Where the
  // input takes the focus with it, its name says the prompt, so the speech
  // region does not say it too.
  function labelWithPrompt() {
    var prompt = lastShownLine.trim();
    if (prompt === '')
      return;
    keys.setAttribute('aria-label', prompt);
    focusAtPrompt();
  }

  function focusAtPrompt() {
    if (!focusAtNextPrompt || !firstFrameDrawn)
      return;
    focusAtNextPrompt = false;
    var focused = document.activeElement;
    if (!focused || focused === document.body || touchKeys.contains(focused)) {
      keys.focus({preventScroll: true});
      unsaid = '';
    }
  }

  // Draws the first screen of the run about to start, where one can; for
  // the first run, takes over the one already drawn (`shown`, from
  // first_screen.js).
  function drawFirstScreen(shown) {
    if (firstScreen === '' || typeof WebAssembly !== 'object')
      return;
    drawn = {text: firstScreen, written: '', start: shown ? shown.start : log.childNodes.length,
             lastShownLine: lastShownLine};
    if (shown)
      noteShown(firstScreen);
    else
      appendToLog(firstScreen);
    sayProgramText(firstScreen);
    drawn.count = log.childNodes.length - drawn.start;
    labelWithPrompt();
    render();
  }

  // The program wrote other than the first screen drawn for it: what it
  // wrote takes the drawn text's place, and is said instead of what was
  // drawn; the lines typed since (their echo after it) follow it again.
  function replaceDrawn() {
    var screen = drawn;
    drawn = null;
    var nodes = log.childNodes;
    var echoed = '';
    for (var i = screen.start + screen.count; i < nodes.length; ++i)
      echoed += nodes[i].textContent;
    while (nodes.length > screen.start)
      log.removeChild(log.lastChild);
    lastShownLine = screen.lastShownLine;
    beginExchange(true);
    appendToLog(screen.written);
    sayProgramText(screen.written);
    appendToLog(echoed);
    labelWithPrompt();
    render();
  }

  // At the program's first read (or its end) the first screen drawn for it
  // stands if the program wrote all of it and no more; otherwise what it
  // wrote replaces it. Nothing is drawn between: the program runs from its
  // start to its first read at once.
  function confirmDrawn() {
    if (drawn && drawn.written === drawn.text)
      drawn = null;
    else if (drawn)
      replaceDrawn();
  }

  function handOver(bytes) {
    typed.push(bytes);
    if (waitingReader) {
      var reader = waitingReader;
      waitingReader = null;
      reader();
    }
  }

  // Enter: the line and its line end go to the program, and stay on screen.
  function enterLine() {
    beginExchange();
    appendToLog(line + '\n');
    handOver(encoder.encode(line + '\n'));
    line = '';
    render();
  }

  // Ctrl+D: an empty line ends the input; otherwise the line goes over
  // without a line end, as a terminal does.
  function endLine() {
    if (line === '') {
      handOver(endOfInput);
      return;
    }
    beginExchange();
    appendToLog(line);
    handOver(encoder.encode(line));
    line = '';
    render();
  }

  // Text that arrives at once (a paste, a phone keyboard's word), as if
  // typed a character at a time.
  function typeText(text) {
    var parts = asTyped(text).split(/\r\n|\r|\n/);
    for (var i = 0; i < parts.length; ++i) {
      if (i > 0)
        enterLine();
      line += parts[i];
    }
    render();
  }

  // A key press as the Windows console reports it: the virtual-key code
  // (which browsers give as keyCode) times 256, plus the character's byte,
  // 0 when the key yields none (Shift alone, an arrow, F5).
  function packKey(event) {
    var key = event.key;
    var character = 0;
    if (key.length === 1) {
      character = key.charCodeAt(0);
      if (event.ctrlKey && !event.altKey && /^[a-z@\[\\\]^_]$/i.test(key))
        character = key.toUpperCase().charCodeAt(0) & 0x1f;
    } else if (key === 'Enter') {
      character = 13;
    } else if (key === 'Tab') {
      character = 9;
    } else if (key === 'Backspace') {
      character = 8;
    } else if (key === 'Escape') {
      character = 27;
    }
    if (character > 0xff)
      character = 0x3f; // beyond the program's single-byte characters: a '?', as a console shows it
    return ((event.keyCode & 0xff) << 8) | character;
  }

  function pressKey(packed) {
    if (waitingForKey) {
      var taker = waitingForKey;
      waitingForKey = null;
      taker(packed);
    } else {
      pressed.push(packed);
    }
  }

  // Ctrl+C, or Cmd+C on a Mac, while text is selected: the browser's copy.
  function copiesSelection(event) {
    return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'c' &&
           String(window.getSelection()) !== '';
  }

  function takeKey(event) {
    // The input is disabled once the program stops, but a browser may
    // still hand it the keys pressed before it moves the focus away.
    if (runStopped)
      return;
    if (event.isComposing || event.keyCode === 229)
      return; // a phone keyboard's key: it arrives as input
    if (keyWait) {
      // Ctrl+C (Cmd+C) with a selection copies it and is no key, as in a
      // console window; without one it is a key like any other.
      if (copiesSelection(event))
        return;
      event.preventDefault();
      pressKey(packKey(event));
      return;
    }
    var key = event.key;
    if (key === 'Enter') {
      event.preventDefault();
      enterLine();
    } else if (event.ctrlKey && !event.altKey && (key === 'u' || key === 'U')) {
      event.preventDefault();
      line = '';
      render();
    } else if (event.ctrlKey && !event.altKey && (key === 'd' || key === 'D')) {
      event.preventDefault();
      endLine();
    } else if (/^(Arrow|Home$|End$|Page)/.test(key)) {
      event.preventDefault(); // the line is edited at its end only
    }
  }
  keys.addEventListener('keydown', takeKey);

  var modifierKeys = /^(Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|ScrollLock|Fn|Hyper|Super)$/;

  // Selecting text in the transcript takes the focus from the input, as
  // any press on the page does; the keyboard stays with the console all
  // the same. A key on the page itself (not on one of its keys) goes to
  // the input, which takes the focus first so that a character lands in
  // it, except where it is the copy of a selection (the browser's alone)
  // or a modifier alone, which would lose the selection before the copy
  // that it begins.
  document.addEventListener('keydown', function (event) {
    var target = event.target;
    if (runStopped || target === keys || (target.closest && target.closest('button, input, textarea, select, a')))
      return;
    if (event.key === 'Tab' && !keyWait)
      return; // moving the focus, which starts at the input
    var copying = copiesSelection(event);
    if (!copying && !modifierKeys.test(event.key)) {
      keys.focus({preventScroll: true});
      keys.setSelectionRange(keys.value.length, keys.value.length);
    }
    if (!copying)
      takeKey(event);
  });

  keys.addEventListener('input', function () {
    var value = keys.value;
    if (runStopped) {
      keys.value = '';
      return;
    }
    if (keyWait) {
      keys.value = '';
      if (value !== '')
        pressKey(packKey({key: value.charAt(value.length - 1), keyCode: 0}));
      return;
    }
    if (/[\r\n]/.test(value)) {
      line = '';
      typeText(value);
    } else {
      line = asTyped(value);
      render();
    }
  });

  // A paste is the input's own, and its input event shows it, except where
  // the page must take it itself: during the wait (its first character is
  // the key) and with line ends (the input would drop them). An empty one
  // does nothing either way.
  keys.addEventListener('paste', function (event) {
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (text === '')
      return;
    if (keyWait) {
      event.preventDefault();
      pressKey(packKey({key: text.charAt(0), keyCode: 0}));
    } else if (/[\r\n]/.test(text)) {
      event.preventDefault();
      typeText(text);
    }
  });

  // A phone keyboard's Enter may submit the form instead of sending a key.
  document.getElementById('keys-form').addEventListener('submit', function (event) {
    event.preventDefault();
    if (runStopped)
      return;
    if (keyWait)
      pressKey((13 << 8) | 13);
    else
      enterLine();
  });

  // The page's own keys, for phone keyboards without them. Pressed by
  // touch, they leave the focus, and so the on-screen keyboard, where it
  // is. Focused first and then pressed (a screen reader's way), they give
  // the focus back to the input once it bears the prompt that answers.
  touchKeys.addEventListener('pointerdown', function (event) {
    if (event.target.closest('button'))
      event.preventDefault();
  });
  function returnFocus(promptComes) {
    if (document.activeElement === keys)
      return;
    if (promptComes)
      focusAtNextPrompt = true;
    else
      keys.focus({preventScroll: true});
  }
  enterButton.addEventListener('click', function () {
    if (keyWait) {
      pressKey((13 << 8) | 13);
      returnFocus(true);
    } else {
      var entry = line;
      enterLine();
      returnFocus(entry !== '');
    }
  });
  minusButton.addEventListener('click', function () {
    if (!keyWait) {
      line += '-';
      render();
    }
    returnFocus(false);
  });

  // New: the console cleared and a new run of the program, the one under
  // way dropped wherever it waits (a read, the closing wait), as closing a
  // terminal window and opening another would. Nothing typed before it
  // reaches the new run.
  newButton.addEventListener('click', function () {
    if (!startOver)
      return;
    runStopped = false;
    keys.disabled = false;
    terminalArea.classList.remove('stopped');
    typed = [];
    pressed = [];
    line = '';
    waitingReader = null;
    waitingForKey = null;
    keyWait = false;
    keys.value = '';
    showKeyWait(false);
    log.textContent = '';
    lastShownLine = '';
    drawn = null;
    beginExchange(true);
    decoder = new TextDecoder();
    render();
    returnFocus(true);
    drawFirstScreen();
    startOver();
  });

  // The page's Enter key says what it does: during the wait it starts the
  // next city.
  function showKeyWait(waiting) {
    enterButton.textContent = waiting ? 'Next city' : 'Enter';
    minusButton.hidden = waiting;
  }

  // The cursor is solid while typing reaches the console: the input has
  // the focus, and on a touch screen a tap has opened the keyboard.
  function showFocus() {
    var open = keyboardOpened || !touchScreen.matches;
    terminalArea.classList.toggle('focused', document.activeElement === keys && open);
    terminalArea.classList.toggle('before-keyboard', !open);
  }
  keys.addEventListener('focus', showFocus);
  keys.addEventListener('focus', vexlarSpeech.afterFocusChange);
  keys.addEventListener('blur', showFocus);
  showFocus();

  // A tap or click on the console gives the keyboard to it (on a phone,
  // the on-screen keyboard opens); during the closing wait a tap counts as
  // a key, as a touch screen has no other. A click that selects text does
  // neither, so the figures can be copied. (On click, not before: the
  // press before it takes the focus away from the input.)
  //
  // A touch that begins while text is selected only ends the selection
  // (the browser clears it before the click): it is no key either.
  var touchEndsSelection = false;
  terminalArea.addEventListener('pointerdown', function (event) {
    touchEndsSelection = event.pointerType === 'touch' && String(window.getSelection()) !== '';
  });
  terminalArea.addEventListener('click', function (event) {
    if (String(window.getSelection()) !== '' || touchKeys.contains(event.target) || runStopped)
      return;
    if (touchScreen.matches) {
      keyboardOpened = true;
      showFocus();
    }
    keys.focus({preventScroll: true});
    if (keyWait && event.pointerType === 'touch' && !touchEndsSelection)
      pressKey((13 << 8) | 13);
    touchEndsSelection = false;
  });

  window.addEventListener('resize', render);
  if (window.visualViewport) {
    // An on-screen keyboard opening or closing resizes the visual
    // viewport: the keys follow it and the cursor stays in sight. A zoom
    // or a scroll (reading back) moves the keys alone, and leaves the view
    // where the player took it.
    var zoom = window.visualViewport.scale;
    window.visualViewport.addEventListener('resize', function () {
      if (window.visualViewport.scale === zoom) {
        render();
      } else {
        zoom = window.visualViewport.scale;
        placeTouchKeys();
      }
    });
    window.visualViewport.addEventListener('scroll', placeTouchKeys);
  }

  // A key kept before the console was set up, taken as its listeners take
  // one: a character or Backspace edits the line (the input's part), any
  // other key is the key handler's.
  function takeKeptKey(kept) {
    if (kept.key === 'Backspace') {
      line = line.slice(0, -1);
      render();
    } else if (kept.character) {
      typeText(kept.key);
    } else {
      takeKey(kept);
    }
  }

  // The listeners are there: every key from now on is kept for the program,
  // after those pressed before.
  drawFirstScreen(vexlarFirstScreen.drawn);
  vexlarFirstScreen.takeKeys().forEach(takeKeptKey);
  // A task after the first frame: requestAnimationFrame runs just before
  // the frame is drawn.
  requestAnimationFrame(function () {
    setTimeout(function () {
      firstFrameDrawn = true;
      render();
      if (lastShownLine.trim() !== '')
        focusAtPrompt();
      var waiting = waitingForFirstFrame;
      waitingForFirstFrame = [];
      waiting.forEach(function (callback) { callback(); });
    });
  });

  return {
    // Draws the program's bytes; until its first read they are held against
    // the first screen drawn for the run (confirmDrawn).
    show: function (bytes) {
      var text = decoder.decode(bytes, {stream: true});
      if (drawn) {
        drawn.written += text;
        return;
      }
      appendToLog(text);
      sayProgramText(text);
      labelWithPrompt();
      render();
    },
    // Resolves to up to `capacity` typed bytes, one line at most, once
    // there are some; to none once the input has been ended.
    readInput: function (capacity) {
      confirmDrawn();
      sayPrompt();
      return new Promise(function (resolve) {
        function take() {
          var next = typed[0];
          if (next === endOfInput) {
            typed.shift();
            resolve(new Uint8Array(0));
          } else if (next.length <= capacity) {
            typed.shift();
            resolve(next);
          } else {
            typed[0] = next.subarray(capacity);
            resolve(next.subarray(0, capacity));
          }
        }
        if (typed.length > 0)
          take();
        else
          waitingReader = take;
      });
    },
    // From line editing to single keys: what was typed and not read is
    // dropped, the line being edited too, as a terminal's switch to raw
    // mode drops it.
    beginKeyWait: function () {
      confirmDrawn();
      keyWait = true;
      typed = [];
      pressed = [];
      line = '';
      keys.setAttribute('aria-label', 'Press any key');
      sayPrompt();
      showKeyWait(true);
      render();
    },
    // Resolves to the next key press of the wait.
    nextKey: function () {
      return new Promise(function (resolve) {
        if (pressed.length > 0)
          resolve(pressed.shift());
        else
          waitingForKey = resolve;
      });
    },
    endKeyWait: function () {
      keyWait = false;
      pressed = [];
      keys.value = '';
      showKeyWait(false);
    },
    // Between runs: the next banner starts on a line of its own, after an
    // empty one, below the last run's figures, and is drawn at once.
    separateRuns: function () {
      confirmDrawn();
      decoder = new TextDecoder();
      unsaid = '';
      appendToLog('\n\n');
      render();
      drawFirstScreen();
    },
    // Calls `start` once the page's first frame is drawn (at once after it).
    afterFirstFrame: function (start) {
      if (firstFrameDrawn)
        start();
      else
        waitingForFirstFrame.push(start);
    },
    // The page's start gives the way to start a new run, for New.
    setStartOver: function (start) {
      startOver = start;
    },
    // The program cannot run, or stopped: one line in the console says
    // why, and nothing more is taken till New starts a run, where one can
    // start at all (the second and later calls for the same stop add
    // nothing).
    stop: function (why, canStartOver) {
      if (runStopped)
        return;
      if (drawn)
        replaceDrawn(); // what the program wrote, if anything: nothing where none could start
      runStopped = true;
      waitingReader = null;
      waitingForKey = null;
      line = '';
      keys.value = '';
      keys.disabled = true;
      terminalArea.classList.add('stopped');
      if (!canStartOver)
        terminalArea.classList.add('cannot-start');
      appendToLog((lastShownLine === '' ? '' : '\n') + why + '\n');
      vexlarSpeech.say(why);
      render();
    },
  };
})();
