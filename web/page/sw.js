// Offline support for the playground: on install, caches every file of the page (the list
// and the version are filled in when the page is built); afterwards serves them from the
// cache first, so the page loads and runs scripts without a network.
//
// A neighbourly worker: the origin may be shared with other sites or other copies of the
// playground, so its caches are named after its own scope and it deletes only its own older
// ones. A new version waits until no tab runs the old one, so that a tab left open across an
// update goes on running one whole version, the one it loaded, from that version's cache.
const PREFIX = `ulvane-playground ${self.registration.scope} `;
const CACHE = `${PREFIX}__VERSION__`;
const FILES = '__FILES__';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => keys.filter((key) => key.startsWith(PREFIX) && key !== CACHE))
      .then((older) => Promise.all(older.map((key) => caches.delete(key)))),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => (await cache.match(request, { ignoreSearch: true })) ?? fetch(request)),
  );
});
