// The page's files under the writers' lock. A file is an entry of localStorage; its writers'
// lock is a Web Lock of the same name, which every tab of the site shares. Each tab reads
// localStorage from a copy of its own, which another tab's writes reach a moment later, not in
// step with the lock: a tab that takes the lock right after another one let it go could still
// read the text from before that tab's write, and write over it. So a writer also notes the text
// it wrote where reads keep step with the lock, before it lets the lock go; and the next holder,
// once its lock is granted, waits until its copy of the entry shows that text. The note goes to
// IndexedDB; where the site has none (storage blocked, some private windows), it is the name of
// a second Web Lock that the writer's tab holds until its next write: the lock manager answers
// every tab in the order of its grants. Neither wait is longer than the lock's bound: a lock that
// another tab keeps, or an IndexedDB that never answers, fails the write.

mergeInto(LibraryManager.library, {
    $WebStorage: {
        held: {},    // entry: the function that lets its lock go
        written: {}, // entry: the text written to it under the lock held now
        marked: {},  // entry: the function that lets go of this tab's last marker lock
        catchUpMs: 1000, // the longest wait for another tab's write to show
        noteMs: 1000,    // the longest wait for a note to be kept
        notes: null,     // the promise of the notes' database, or of null without one

        // The promise's value, or Late once Ms milliseconds have passed.
        within: function(promise, ms, late) {
            return Promise.race([promise, new Promise(resolve =>
                setTimeout(() => resolve(late), Math.max(ms, 0)))]);
        },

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
        lastWritten: function(db, name) {
            return new Promise(resolve => {
                try {
                    const request = db.transaction("written").objectStore("written").get(name);
                    request.onsuccess = () => resolve(request.result ?? null);
                    request.onerror = () => resolve(null);
                } catch (error) {
                    resolve(null);
                }
            });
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
            return WebStorage.within(kept, WebStorage.noteMs);
        },

        // A marker lock is named "<entry>\n<number>\n<digest of the text>"; the number grows by
        // one with each write, so the highest one held names the last write.
        markerPrefix: function(name) {
            return name + "\n";
        },

        digest: function(text) {
            let hash = 0x811c9dc5;
            for (let i = 0; i < text.length; ++i)
                hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
            return text.length + ":" + (hash >>> 0).toString(16);
        },

        // The newest marker of Name: { number, digest }, number 0 when there is none.
        lastMarker: function(name) {
            const prefix = WebStorage.markerPrefix(name);
            return navigator.locks.query().then(state => {
                let last = { number: 0, digest: null };
                for (const lock of state.held) {
                    if (!lock.name.startsWith(prefix))
                        continue;
                    const [number, digest] = lock.name.slice(prefix.length).split("\n");
                    if (Number(number) > last.number)
                        last = { number: Number(number), digest };
                }
                return last;
            });
        },

        // Holds the marker of the text just written, in place of this tab's last marker of Name.
        mark: function(name, text) {
            return WebStorage.lastMarker(name).then(last => new Promise(resolve => {
                const marker = WebStorage.markerPrefix(name) + (last.number + 1) + "\n" +
                               WebStorage.digest(text);
                navigator.locks.request(marker, { ifAvailable: true }, lock => {
                    resolve();
                    if (!lock)
                        return;
                    return new Promise(letGo => {
                        const earlier = WebStorage.marked[name];
                        WebStorage.marked[name] = letGo;
                        if (earlier)
                            earlier();
                    });
                }).catch(() => resolve());
            }));
        },

        // What this tab's copy of Name must match: a test of the copy's text, null when anything
        // goes, undefined when the note could not be read before Deadline.
        copyTest: function(name, deadline) {
            const left = () => deadline - Date.now();
            return WebStorage.within(WebStorage.database(), left()).then(db => {
                if (db === undefined) {
                    WebStorage.notes = null; // asked again at the next write
                    return undefined;
                }
                if (db === null)
                    return WebStorage.within(WebStorage.lastMarker(name), left()).then(last =>
                        last && (last.digest === null ? null :
                                 now => WebStorage.digest(now) === last.digest));
                return WebStorage.within(WebStorage.lastWritten(db, name), left()).then(text =>
                    text === undefined ? undefined : text === null ? null : now => now === text);
            }).catch(() => undefined);
        },

        // True once this tab's copy of Name holds what was last written to it, false when the
        // note could not be read before Deadline. A text that was put there from outside the
        // game never matches: it stands after the wait.
        catchUp: function(name, deadline) {
            return WebStorage.copyTest(name, deadline).then(matches => new Promise(resolve => {
                if (matches === undefined)
                    return resolve(false);
                const end = Date.now() + WebStorage.catchUpMs;
                const check = () => {
                    let now = null;
                    try {
                        now = localStorage.getItem(name);
                    } catch (error) {
                        return resolve(true);
                    }
                    if (matches === null || (now !== null && matches(now)) || Date.now() >= end)
                        return resolve(true);
                    setTimeout(check, 5);
                };
                check();
            }));
        },

        // True once the lock is held, false when it was refused or not granted within Ms
        // milliseconds, or when the note of the last write could not be read within Ms more.
        // Without the Web Locks API (a page not served from a secure origin), and while the page
        // is being left, it is true at once with no lock held: the write then goes ahead on its
        // own.
        take: function(name, ms) {
            const locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
            if (!locks || Module["storageWaitsAllowed"] === false)
                return Promise.resolve(true);
            return new Promise(granted => {
                const signal = AbortSignal.timeout(ms);
                locks.request(name, { signal }, () => new Promise(release => {
                    WebStorage.held[name] = release;
                    WebStorage.catchUp(name, Date.now() + ms).then(caughtUp => {
                        if (!caughtUp) {
                            delete WebStorage.held[name];
                            release();
                        }
                        granted(caughtUp);
                    });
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
            const noted = [WebStorage.note(name, text), WebStorage.mark(name, text)];
            Promise.all(noted).then(release, release);
        },
    },

    // Waits (through Asyncify) until the lock is granted: 1 then, 0 when it is refused or not
    // granted within Ms milliseconds.
    js_lock_take__deps: ["$WebStorage"],
    js_lock_take: function(key, ms) {
        const name = UTF8ToString(key);
        return Asyncify.handleSleep(wakeUp =>
            WebStorage.take(name, ms).then(held => wakeUp(held ? 1 : 0)));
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
