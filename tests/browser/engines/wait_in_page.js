// The wait on the console's text, run inside the page for the engines whose
// drivers have no wait of their own: it checks the text on every change of
// the document, and gives up at the deadline. Resolves to {ok, shown}.
'use strict';

function waitInPage([how, text, deadline]) {
  const matches = (shown) =>
    how === 'equal' ? shown === text : how === 'ending' ? shown.endsWith(text) : shown.includes(text);
  const shownNow = () => {
    const log = document.querySelector('#screen'); // the log and the line being typed
    return log ? log.textContent : null;
  };
  return new Promise((resolve) => {
    const check = () => {
      const shown = shownNow();
      if (shown !== null && matches(shown)) {
        observer.disconnect();
        clearTimeout(timer);
        resolve({ok: true, shown});
      }
    };
    const observer = new MutationObserver(check);
    observer.observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
    const timer = setTimeout(() => {
      observer.disconnect();
      resolve({ok: false, shown: shownNow()});
    }, deadline);
    check();
  });
}

module.exports = { waitInPage };
