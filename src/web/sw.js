// The site's service worker: every file of the site is kept in a cache when the worker installs,
// and each request goes to the network first, so a reachable site is always served as it is now,
// and an unreachable one from the copy of the last visit.
const CacheName = "poramina";
const SiteFiles = ["./", "index.html", "style.css", "poramina.js", "poramina.wasm", "dragon.pzl",
                   "manifest.webmanifest", "icon-64.png", "icon-192.png", "icon-512.png"];

self.addEventListener("install", event => {
    event.waitUntil(caches.open(CacheName).then(cache => cache.addAll(SiteFiles)));
    self.skipWaiting();
});

self.addEventListener("activate", event => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", event => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith(fetch(request).then(response => {
        if (response.ok) {
            const copy = response.clone();
            event.waitUntil(caches.open(CacheName).then(cache => cache.put(request, copy)));
        }
        return response;
    }).catch(() => caches.match(request, {ignoreSearch: true}).then(cached =>
        cached || Response.error())));
});
