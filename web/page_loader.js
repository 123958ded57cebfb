// The one loader of the program for the three pages (index.html, gallery.html, explain.html),
// and the copying of the program's pictures onto canvases. A browser that validates the
// smallest module using WebAssembly's SIMD extension runs the program built with SIMD, any other
// the same program built without. The page fetches the .wasm itself, once, so that a missing file
// or a refusal is said plainly in the page's line. Once it runs, the pages' service worker keeps
// them for visits without the network.
var mirnPage = (function () {
  // One i8x16.splat: the smallest module that uses SIMD.
  var SIMD_PROBE = [0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01, 0x60, 0x00,
                    0x01, 0x7b, 0x03, 0x02, 0x01, 0x00, 0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00,
                    0xfd, 0x0f, 0x0b];

  // Loads the program; say(text) shows the page's one line. Without `ready` the program starts
  // (the viewer); with it the program is loaded without starting (Module.noInitialRun), for its
  // entry points alone, and ready() is called once they can be called. The functions of `hooks`
  // (the viewer's defineControls and placeControls, web/page.js) are the program's to call.
  function load(say, ready, hooks) {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      say("mirn needs a browser with WebAssembly, which this one does not offer.");
      return;
    }
    var simd = WebAssembly.validate(new Uint8Array(SIMD_PROBE));
    var name = simd ? "@MIRN_PAGE_PROGRAM@" : "@MIRN_PAGE_PLAIN_PROGRAM@";
    var wasm = name + ".wasm";
    var failed = false;
    var fail = function (text) {
      failed = true;
      say(text);
    };
    window.Module = {
      // The one writer of the page's line, for the program's start-up and its display driver.
      sayLine: say,
      instantiateWasm: function (imports, receive) {
        fetch(wasm, { credentials: "same-origin" }).then(function (response) {
          if (!response.ok) {
            throw { plain: "mirn could not load " + wasm + ": " + response.status };
          }
          return response.arrayBuffer();
        }, function () {
          throw { plain: "mirn could not load " + wasm + ": the server did not answer." };
        }).then(function (bytes) {
          return WebAssembly.instantiate(bytes, imports).catch(function () {
            throw { plain: "mirn could not start: this browser cannot run " + wasm + "." };
          });
        }).then(function (result) {
          receive(result.instance, result.module);
        }).catch(function (error) {
          fail(error && error.plain ? error.plain : "mirn could not start " + wasm + ".");
        });
        return {};
      },
      onAbort: function () {
        if (!failed) {
          fail("mirn stopped on an error. Reload the page to start again.");
        }
      }
    };
    for (var hook in hooks || {}) {
      Module[hook] = hooks[hook];
    }
    if (ready) {
      Module.noInitialRun = true;
      Module.onRuntimeInitialized = ready;
    }
    kept(function () {
      var program = document.createElement("script");
      program.src = name + ".js";
      program.onerror = function () { fail("mirn could not load " + name + ".js from the server."); };
      document.body.appendChild(program);
    });
  }

  // Calls then() once the pages' service worker has taken the page (service_worker.js), so that
  // the program is fetched through it and kept for visits without the network; at once where it
  // already has or the browser offers none, and after a few seconds where it does not come.
  // The wait is given up on (its timer cleared) once the program is on its way: an idle page runs
  // nothing.
  var WORKER_WAIT_MS = 3000;
  function kept(then) {
    var workers = navigator.serviceWorker;
    var done = false;
    var timer = null;
    var go = function () {
      if (!done) {
        done = true;
        if (timer !== null) {
          clearTimeout(timer);
        }
        if (workers && workers.removeEventListener) {
          workers.removeEventListener("controllerchange", go);
        }
        then();
      }
    };
    if (!workers || !workers.register) {
      go();
      return;
    }
    if (workers.controller) {
      go();
    } else {
      workers.addEventListener("controllerchange", go);
      timer = setTimeout(go, WORKER_WAIT_MS);
    }
    workers.register("service_worker.js").catch(go);
  }

  // Puts a picture the program returned (web/page_pictures.h: its width and height as two 32-bit
  // numbers, then its pixels as red, green, blue, alpha) on the canvas, at the picture's size.
  function paint(canvas, at) {
    var width = Module.HEAP32[at >> 2], height = Module.HEAP32[(at >> 2) + 1];
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var context = canvas.getContext("2d");
    var image = context.createImageData(width, height);
    image.data.set(Module.HEAPU8.subarray(at + 8, at + 8 + width * height * 4));
    context.putImageData(image, 0, 0);
  }

  // A text the program returned (UTF-8, ending in a NUL byte).
  function text(at) {
    return Module.UTF8ToString(at);
  }

  return { load: load, paint: paint, text: text };
})();
