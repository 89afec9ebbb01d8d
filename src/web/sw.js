// The site's service worker. When it installs, it keeps every file of the site in a cache of its
// own version, and from then on the page is served from there, with or without a network. The
// build stamps this file with a digest of the site, so a changed site makes a new worker: the
// browser installs it in the background when the game is opened, and it takes over with its own
// files once no tab of the game is open any more. No page ever runs the files of two versions.
//
// The origin's caches are shared with every other site of the same host. The game's own are
// known by their names: the game's, its version, the digest, and the folder the site is served
// from, so that a copy of the game in another folder keeps its caches too.
const CachePrefix = "poramina-";
const SiteFolder = new URL(self.registration.scope).pathname;
const CacheName = `${CachePrefix}@VERSION@-@SITE_DIGEST@ ${SiteFolder}`;
// Before the version and the folder were in the name, a version was known by its digest alone.
const UnplacedCache = /^poramina-[0-9a-f]{16}$/;
const isOwnOldCache = name => name !== CacheName &&
    (name.startsWith(CachePrefix) && name.endsWith(" " + SiteFolder) || UnplacedCache.test(name));
const SiteFiles = ["./", @SITE_FILES@];

self.addEventListener("install", event => {
    // Where the browser can, it takes the files from the cache itself, without starting the
    // worker; what the cache lacks comes from the network. An address with a query is left to
    // the worker, which finds the page under its plain address.
    if (event.addRoutes && self.URLPattern)
        event.waitUntil(event.addRoutes({
            condition: {requestMethod: "GET", urlPattern: new URLPattern({search: ""})},
            source: {cacheName: CacheName},
        }).catch(() => {}));
    // Past the browser's own cache: the files as the site serves them now.
    const requests = SiteFiles.map(name => new Request(name, {cache: "reload"}));
    event.waitUntil(caches.open(CacheName).then(cache => cache.addAll(requests)));
});

self.addEventListener("activate", event => {
    event.waitUntil(caches.keys()
        .then(names => Promise.all(names.filter(isOwnOldCache).map(name => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith(caches.open(CacheName)
        .then(cache => cache.match(request, {ignoreSearch: request.mode === "navigate"}))
        .then(cached => cached || fetch(request)));
});
