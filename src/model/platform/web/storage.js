// The page's files under the writers' lock. A file is an entry of localStorage; its writers'
// lock is a Web Lock of the same name, which every tab of the site shares. Each tab reads
// localStorage from a copy of its own, which another tab's writes reach a moment later, not in
// step with the lock: a tab that takes the lock right after another one let it go could still
// read the text from before that tab's write, and write over it. So a writer also notes the text
// it wrote in IndexedDB, whose reads keep step with the lock, before it lets the lock go; and the
// next holder, once its lock is granted, waits until its copy of the entry shows that text.

mergeInto(LibraryManager.library, {
    $WebStorage: {
        held: {},    // entry: the function that lets its lock go
        written: {}, // entry: the text written to it under the lock held now
        catchUpMs: 1000, // the longest wait for another tab's write to show
        noteMs: 1000,    // the longest wait for a note to be kept
        notes: null,     // the promise of the notes' database, or of null without one

        database: function() {
            if (!WebStorage.notes)
                WebStorage.notes = new Promise(resolve => {
                    try {
                        const request = indexedDB.open("poramina-storage", 1);
                        request.onupgradeneeded = () => request.result.createObjectStore("written");
                        request.onsuccess = () => resolve(request.result);
                        request.onerror = () => resolve(null);
                    } catch (error) {
                        resolve(null); // no IndexedDB: storage refused, or not a browser
                    }
                });
            return WebStorage.notes;
        },

        // The text last written to Name by any tab under the lock, or null.
        lastWritten: function(name) {
            return WebStorage.database().then(db => new Promise(resolve => {
                try {
                    const request = db.transaction("written").objectStore("written").get(name);
                    request.onsuccess = () => resolve(request.result ?? null);
                    request.onerror = () => resolve(null);
                } catch (error) {
                    resolve(null);
                }
            }));
        },

        note: function(name, text) {
            const kept = WebStorage.database().then(db => new Promise(resolve => {
                try {
                    const transaction = db.transaction("written", "readwrite");
                    transaction.objectStore("written").put(text, name);
                    transaction.oncomplete = transaction.onerror = transaction.onabort = resolve;
                } catch (error) {
                    resolve();
                }
            }));
            const late = new Promise(resolve => setTimeout(resolve, WebStorage.noteMs));
            return Promise.race([kept, late]);
        },

        // Waits until this tab's copy of Name holds what was last written to it. A text that was
        // put there from outside the game never matches: it stands after the wait.
        catchUp: function(name) {
            return WebStorage.lastWritten(name).then(text => new Promise(resolve => {
                const end = Date.now() + WebStorage.catchUpMs;
                const check = () => {
                    let now = null;
                    try {
                        now = localStorage.getItem(name);
                    } catch (error) {
                        return resolve();
                    }
                    if (text === null || now === text || Date.now() >= end)
                        return resolve();
                    setTimeout(check, 5);
                };
                check();
            }));
        },

        // True once the lock is held, false when it was refused. Without the Web Locks API (a
        // page not served from a secure origin), and while the page is being left, it is true at
        // once with no lock held: the write then goes ahead on its own.
        take: function(name) {
            const locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
            if (!locks || Module["storageWaitsAllowed"] === false)
                return Promise.resolve(true);
            return new Promise(granted => {
                locks.request(name, () => new Promise(release => {
                    WebStorage.held[name] = release;
                    WebStorage.catchUp(name).then(() => granted(true));
                })).catch(() => granted(false));
            });
        },

        wrote: function(name, text) {
            if (WebStorage.held[name])
                WebStorage.written[name] = text;
        },

        release: function(name) {
            const release = WebStorage.held[name];
            const text = WebStorage.written[name];
            delete WebStorage.held[name];
            delete WebStorage.written[name];
            if (!release)
                return;
            if (text === undefined)
                return release();
            WebStorage.note(name, text).then(release);
        },
    },

    // Waits (through Asyncify) until the lock is granted: 1 then, 0 when it is refused.
    js_lock_take__deps: ["$WebStorage"],
    js_lock_take: function(key) {
        const name = UTF8ToString(key);
        return Asyncify.handleSleep(wakeUp =>
            WebStorage.take(name).then(held => wakeUp(held ? 1 : 0)));
    },

    js_lock_release__deps: ["$WebStorage"],
    js_lock_release: function(key) {
        WebStorage.release(UTF8ToString(key));
    },

    // 0 when storage refuses the text: over the quota, disabled, or a private window's.
    js_storage_write__deps: ["$WebStorage"],
    js_storage_write: function(key, data, size) {
        const name = UTF8ToString(key);
        try {
            const text = new TextDecoder().decode(HEAPU8.subarray(data, data + size));
            window.localStorage.setItem(name, text);
            WebStorage.wrote(name, text);
            return 1;
        } catch (error) {
            return 0;
        }
    },
});
