// The page around the game (emitted before the game's own code): arguments
// from the address, the save folder on IndexedDB, the loading bar, the canvas
// size and the page's lifecycle.

(function () {
  var params = new URLSearchParams(location.search);
  // Only these come from the address, each checked again by the game's own
  // command line: ?trace (the trace on the console), ?seed=N, ?autoplay=N,
  // ?bot-skill=S, ?bot-policy=NAME.
  var args = ['--data-dir', '/save', '--assets-dir', '/assets'];
  if (params.has('trace')) args.push('--trace', '/dev/stdout');
  ['seed', 'autoplay', 'bot-skill'].forEach(function (name) {
    var v = params.get(name);
    if (v !== null && /^[0-9.]{1,20}$/.test(v)) args.push('--' + name, v);
  });
  var policy = params.get('bot-policy');
  if (policy !== null && /^[a-z-]{1,20}$/.test(policy)) args.push('--bot-policy', policy);
  Module.arguments = args;

  // Console lines are the game's stdout (and its trace with ?trace); the
  // moment of the first drawn frame is kept for the benchmark.
  Module.print = function (text) {
    if (Module.palmclashFirstFrameMs === undefined && text.indexOf('"ev":"first_frame"') >= 0)
      Module.palmclashFirstFrameMs = performance.now();
    console.log(text);
  };

  var loading = document.getElementById('loading');
  var fill = loading && loading.querySelector('.fill');
  var label = loading && loading.querySelector('.text');
  // Emscripten reports "Downloading data... (done/total)" while the .data file comes in.
  Module.setStatus = function (text) {
    if (!loading) return;
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && fill) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
    if (!text) loading.style.display = 'none';
  };
  Module.onAbort = function (what) {
    if (!loading) return;
    loading.style.display = '';
    loading.className = 'failed';
    label.textContent = 'PalmClash could not start: ' + what;
  };

  // The canvas fills the page in portrait (9:16). The page sets its size in
  // CSS pixels; SDL sizes the drawing buffer from it in device pixels on each
  // resize. A zoom changes devicePixelRatio, not always the window: it is
  // passed on as a resize.
  function fitCanvas() {
    var style = Module.canvas.style;
    var h = window.innerHeight, w = Math.min(window.innerWidth, Math.round(h * 9 / 16));
    style.width = w + 'px';
    style.height = h + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  if (window.matchMedia) {
    var watchRatio = function () {
      var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      q.addEventListener('change', function () { watchRatio(); window.dispatchEvent(new Event('resize')); },
                         { once: true });
    };
    watchRatio();
  }
  fitCanvas();
  window.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // Touches are the game's; the page neither scrolls nor zooms under them.
  Module.canvas.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });

  // The save folder lives on IndexedDB: read in before the game starts
  // (the game waits on it), written back after each save.
  var storing = false, storeAgain = false;
  Module.palmclashStoredSaves = 0;
  Module.palmclashPersist = function () {
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, function (err) {
      storing = false;
      if (err) console.warn('palmclash: the save could not be stored in the browser: ' + err);
      else Module.palmclashStoredSaves++;
      if (storeAgain) { storeAgain = false; Module.palmclashPersist(); }
    });
  };
  Module.preRun = (Module.preRun || []).concat(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('palmclash-save');
    FS.syncfs(true, function (err) {
      if (err) console.warn('palmclash: the saved game could not be read from the browser: ' + err);
      removeRunDependency('palmclash-save');
    });
  });
})();
