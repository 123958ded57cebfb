// The pages' service worker: the viewer, the gallery and the explainer open without the network
// after one visit, and the page can be installed (manifest.json). Installing it keeps the
// viewer's page and the loader (the page fetched them before the worker took it: each is taken
// from the browser's own cache when it is there); the page waits for the worker to take it before
// it fetches its program (page_loader.js), so that from then on every request of the pages' own
// goes through here: to the network first, its answer kept, and what is kept answers when the
// network does not. Kept copies are named without the query (?tick=N&scale=S), which the pages
// read themselves.
var CACHE = "mirn-pages";
var VIEWER = ["./", "page_loader.js", "manifest.json"];

// The request as it is kept: the same address without its query.
function keyOf(request) {
  var url = new URL(request.url);
  return url.origin + url.pathname;
}

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(VIEWER.map(function (name) {
      var request = new Request(name);
      // The copy the browser fetched for the page a moment ago, else the network's.
      var cached = new Request(name, { cache: "only-if-cached", mode: "same-origin" });
      return fetch(cached).then(function (response) {
        return response.ok ? response : fetch(request);
      }, function () {
        return fetch(request);
      }).then(function (response) {
        if (!response.ok) {
          throw new Error(name + ": " + response.status);
        }
        // The folder's address is the viewer's page: kept under both of its names.
        var puts = [cache.put(keyOf(request), response.clone())];
        if (name === "./") {
          puts.push(cache.put(keyOf(new Request("index.html")), response));
        }
        return Promise.all(puts);
      });
    }));
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      event.waitUntil(caches.open(CACHE).then(function (cache) {
        return cache.put(keyOf(request), copy);
      }));
    }
    return response;
  }, function () {
    return caches.match(keyOf(request)).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
