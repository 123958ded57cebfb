// The pages' service worker: the viewer, the gallery and the explainer open without the network
// after one visit, and the page can be installed (manifest.json). Installing it keeps the page
// that registered it (at the address it was opened at, query and all), the loader and the
// manifest (the page fetched them before the worker took it: each is taken from the browser's own
// cache when it is there, else fetched again); the page waits for the worker to take it before
// it fetches its program (page_loader.js), so that from then on every request of the pages' own
// goes through here: to the network first, its answer kept, and what is kept answers when the
// network does not. Kept copies are named without the query (?tick=N&scale=S), which the pages
// read themselves.
var CACHE = "mirn-pages";
var SHARED = ["page_loader.js", "manifest.json"];

// The request as it is kept: the same address without its query.
function keyOf(request) {
  var url = new URL(request.url);
  return url.origin + url.pathname;
}

self.addEventListener("install", function (event) {
  var opened = self.clients.matchAll({ type: "window", includeUncontrolled: true });
  event.waitUntil(Promise.all([caches.open(CACHE), opened]).then(function (both) {
    var cache = both[0];
    var pages = both[1].map(function (client) { return client.url; }).filter(function (url) {
      return new URL(url).origin === self.location.origin;
    });
    return Promise.all(SHARED.concat(pages).map(function (name) {
      var request = new Request(name);
      // The copy the browser fetched for the page a moment ago, else the network's.
      return fetch(new Request(name, { cache: "force-cache" })).then(function (response) {
        if (!response.ok) {
          throw new Error(name + ": " + response.status);
        }
        // The folder's address is the viewer's page: kept under both of its names.
        var puts = [cache.put(keyOf(request), response.clone())];
        if (keyOf(request) === new URL("./", self.location.href).href) {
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
