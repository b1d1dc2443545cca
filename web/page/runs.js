// One run of the calculator after another, each in a fresh instance of the
// program, as a terminal starts a program anew: the page learns that a run
// has ended when its main function returns.
//
// Where the program cannot start (no WebAssembly, the browser refusing to
// compile it, or the page's host refusing it by a policy of its own) or
// stops on an error, the console says so in one line.
(function () {
  var run = 0; // the run under way: New starts another, and the one before ends nowhere
  var started = false;
  // The page's own policy allows its WebAssembly: a refusal of it reported
  // by any other policy is the host's, sent with the page.
  var ownPolicy = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
  var refusedByHost = false;
  var onHostRefusal = null;
  document.addEventListener('securitypolicyviolation', function (event) {
    if (event.blockedURI !== 'wasm-eval' || (ownPolicy && event.originalPolicy === ownPolicy.content))
      return;
    refusedByHost = true;
    if (onHostRefusal)
      onHostRefusal();
  });
  // Calls `say` once the refusal's report has come, or could have: the
  // browser queues it as a task of its own, which may come after the
  // failure that the compile threw.
  function afterRefusalReport(say) {
    if (refusedByHost)
      return say();
    var said = false;
    var sayOnce = function () {
      if (!said) {
        said = true;
        onHostRefusal = null;
        say();
      }
    };
    onHostRefusal = sayOnce;
    setTimeout(sayOnce, 200);
  }
  // What ends a run on an error: the runtime's abort, or a failure on the
  // way. A run that New left behind says nothing.
  function stopped(thisRun, error) {
    if (thisRun !== run)
      return;
    var reason = error ? String(error.message || error) : '';
    var because = reason === '' ? '' : ' (' + reason + ')';
    if (typeof WebAssembly !== 'object') {
      vexlarTerminal.stop('This browser cannot run the calculator: it has no WebAssembly, or has it turned off.');
    } else if (!started) {
      afterRefusalReport(function () {
        vexlarTerminal.stop(refusedByHost ?
          "This page's host refused to start the calculator: the policy it sends with the page " +
            "allows no WebAssembly ('wasm-unsafe-eval')." :
          'This browser refused to start the calculator' + because + '.');
      });
    } else {
      vexlarTerminal.stop('The calculator stopped on an error' + because + '. New starts it again.', true);
    }
  }
  function runCalculator() {
    var thisRun = ++run;
    // With its WebAssembly compiled at once, the factory hands the instance
    // back itself rather than a promise of it.
    new Promise(function (resolve) {
      resolve(createVexlarCalc({terminal: vexlarTerminal, onAbort: stopped.bind(null, thisRun)}));
    })
      .then(function (program) {
        started = true;
        return program.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true});
      })
      .then(function () {
        if (thisRun !== run)
          return;
        vexlarTerminal.separateRuns();
        runCalculator();
      })
      .catch(stopped.bind(null, thisRun));
  }
  vexlarTerminal.setStartOver(runCalculator);
  // The console shows the first screen already; the program's start (its
  // compiling, the runtime's start) waits for it to be drawn.
  vexlarTerminal.afterFirstFrame(runCalculator);
})();
