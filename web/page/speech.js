// What a screen reader says of the console: each new line once, in a form
// that speech does not garble, through a polite live region that is not
// shown (#speech). The console itself shows the program's bytes as they
// are and is not live, so nothing is heard twice.
'use strict';
var vexlarSpeech = (function () {
  var region = document.getElementById('speech');

  // Speech drops a point between a blank and a digit (".5" is heard as
  // "5") and the % after a figure, and splits "0.01b" into "0", ".01b":
  // the text to say, with signs, exponents and figures of no finite value
  // in words, by rules on any text, never a list of the program's own.
  function speechForm(text) {
    return text
      .replace(/_+/g, ' ') // a drawn rule
      .replace(/(\d)e([+-])0*(?=\d)/g, function (all, digit, sign) {
        return digit + ' times 10 to the power of ' + (sign === '-' ? '-' : '');
      })
      .replace(/(^|[^\d])\.(?=\d)/g, function (all, before) {
        return before + '0.';
      })
      .replace(/(^|[^\w.])-(?=\.?\d|inf(?!\w))/g, function (all, before) {
        return before + 'minus ';
      })
      .replace(/(^|[^\w])inf(?!\w)/g, function (all, before) {
        return before + 'infinity';
      })
      .replace(/(^|[^\w])-?nan(?!\w)/g, function (all, before) {
        return before + 'not a number';
      })
      .replace(/(\S)%/g, '$1 percent')
      .replace(/(\d)(?=[A-Za-z])/g, '$1 ')
      .replace(/\s+/g, ' ')
      .trim();
  }

  // A line that holds several prompts (those a bad entry leaves unanswered
  // come one after another) is said as one phrase each, so that none is
  // lost in one long announcement: after a colon and a blank, words that go
  // on begin a phrase, and a figure alone stays with its label.
  function phrasesOf(line) {
    return line.replace(/: +(?=\S+\s+\S)/g, ':\n').split('\n');
  }

  // Each phrase goes into the region as an element of its own, which the
  // screen reader hears as an addition and queues after the one before. One
  // at a time, and a while apart: Chromium hands the accessibility layer
  // the changes of about 150 ms at once, and the additions of one such
  // batch in no set order, so phrases added together are heard shuffled.
  var phraseGap = 400; // ms
  var waiting = [];    // phrases not yet in the region, in order
  var posting = null;  // the timer that posts the next, while one runs

  // What a page adds to a live region while it loads can reach a screen
  // reader before it has taken up the page, which drops it: posting begins
  // once the page has loaded.
  var loading = document.readyState !== 'complete';
  if (loading) {
    window.addEventListener('load', function () {
      loading = false;
      posting = setTimeout(postNext, phraseGap);
    });
  }

  function postNext() {
    posting = null;
    var spoken = waiting.shift();
    if (spoken === undefined)
      return;
    var phrase = document.createElement('p');
    phrase.textContent = spoken;
    region.appendChild(phrase);
    posting = setTimeout(postNext, phraseGap);
  }

  function say(line) {
    var phrases = phrasesOf(line);
    for (var i = 0; i < phrases.length; ++i) {
      var spoken = speechForm(phrases[i]);
      if (spoken !== '')
        waiting.push(spoken);
    }
    if (!posting && !loading)
      posting = setTimeout(postNext, 0);
  }

  // A screen reader presents a focus change at once, and drops what a live
  // region gave it just before (Orca does: Firefox reports both together,
  // so the banner, written as the input takes the focus at the first
  // prompt, went unheard): what is to be said waits a while after it.
  function afterFocusChange() {
    if (loading)
      return;
    clearTimeout(posting);
    posting = setTimeout(postNext, phraseGap);
  }

  // What was said before goes once a new exchange begins, so that reading
  // the page back meets the console's text and hardly a copy of it; what
  // was still to be said is dropped with it (New cleared the console).
  function forget(dropWaiting) {
    region.textContent = '';
    if (dropWaiting)
      waiting = [];
  }

  return {speechForm: speechForm, say: say, forget: forget, afterFocusChange: afterFocusChange};
})();
