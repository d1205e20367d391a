// SPDX-License-Identifier: MIT
// Drive C: of the page. The program works on files in memory (the directory it was given);
// this script keeps them in the browser's IndexedDB, one record a file, so that they outlast
// the visit and every tab of the page shares one drive:
// - what another tab stored is read back before the program next acts on a key;
// - the program's fsync of the directory, the end of each save, stores what it changed in one
//   transaction, and tells the program when that fails, so the save fails as it would on a
//   full disk: the files in memory go back to what the drive holds, and the saved file is
//   offered as a download instead;
// - a file replaced by another tab since this one read it is kept as NAME.BAK.
// The records are laid out as earlier versions of the page kept them, so their files stay.
"use strict";

var nodeappDrive = (function () {
  const DATABASE = "/nodeapp", VERSION = 21, STORE = "FILE_DATA";
  const REGULAR_FILE = 0o100000, FILE_TYPE = 0o170000, FILE_MODE = 0o100644;
  // What fsync reports, in the program's (WASI) error numbers: a full drive, any other failure.
  const NO_SPACE = 51, IO_ERROR = 29;

  let fs = null, directory = null;
  let database = null;
  let missing = null;       // why the drive is not kept in this browser, or null
  let known = new Map();    // name -> bytes: the drive as this tab last read or wrote it
  let stale = false;        // another tab changed the drive since
  let pending = Promise.resolve();  // drive work runs one piece at a time, in order
  let busy = 0;
  const channel = typeof BroadcastChannel === "function" ?
    new BroadcastChannel("nodeapp-drive") : null;
  const changeListeners = [], storeListeners = [];

  // The program's half-written files have hidden names; they are never stored.
  function isTemporary(name) {
    return name.startsWith(".");
  }

  function backupName(name) {
    const dot = name.lastIndexOf(".");
    return (dot > 0 ? name.slice(0, dot) : name) + ".BAK";
  }

  function isBackup(name) {
    return /\.BAK$/i.test(name);
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function describe(error) {
    if (!error) return "unknown error";
    if (error.name === "QuotaExceededError") return "this browser's storage for the page is full";
    return error.message || error.name || String(error);
  }

  // Runs `work` (which returns a promise) after all drive work before it.
  function enqueue(work) {
    busy++;
    const run = pending.then(work);
    pending = run.catch(() => {}).then(() => { busy--; });
    return run;
  }

  // --- IndexedDB --------------------------------------------------------------------------

  function openDatabase() {
    return new Promise((resolve, reject) => {
      if (typeof indexedDB === "undefined" || !indexedDB) {
        reject(new Error("this browser offers the page no IndexedDB"));
        return;
      }
      let request;
      try {
        request = indexedDB.open(DATABASE, VERSION);
      } catch (error) {
        reject(error);
        return;
      }
      request.onupgradeneeded = () => {
        const store = request.result.objectStoreNames.contains(STORE) ?
          request.transaction.objectStore(STORE) : request.result.createObjectStore(STORE);
        if (!store.indexNames.contains("timestamp")) {
          store.createIndex("timestamp", "timestamp", { unique: false });
        }
      };
      request.onsuccess = () => {
        const opened = request.result;
        opened.onversionchange = () => opened.close();
        resolve(opened);
      };
      request.onerror = (event) => {
        event.preventDefault();
        reject(request.error || new Error("IndexedDB refused to open"));
      };
      request.onblocked = () => reject(new Error("IndexedDB is held by an older copy of the page"));
    });
  }

  function key(name) {
    return directory + "/" + name;
  }

  // One transaction on the store: `work(store)` queues its requests; resolves when all are
  // committed, rejects with the reason of any failure.
  function transact(mode, work) {
    return new Promise((resolve, reject) => {
      let transaction, result;
      try {
        transaction = database.transaction(STORE, mode);
      } catch (error) {
        reject(error);
        return;
      }
      let failure = null;
      const fail = (error) => {
        if (!failure) failure = error || transaction.error || new Error("the transaction failed");
        try { transaction.abort(); } catch (e) { /* already over */ }
      };
      transaction.oncomplete = () => (failure ? reject(failure) : resolve(result));
      transaction.onabort = () => reject(failure || transaction.error ||
                                         new Error("the transaction was aborted"));
      transaction.onerror = (event) => { event.preventDefault(); fail(event.target.error); };
      // A request's handler that throws aborts the transaction with the reason it threw.
      const guard = (handler) => () => {
        try { handler(); } catch (error) { fail(error); }
      };
      guard(() => work(transaction.objectStore(STORE), guard, (value) => { result = value; }))();
    });
  }

  // All files of the drive as the store holds them now.
  function readStore() {
    return transact("readonly", (store, guard, done) => {
      const files = new Map();
      const request = store.openCursor();
      request.onsuccess = guard(() => {
        const cursor = request.result;
        if (!cursor) {
          done(files);
          return;
        }
        const path = String(cursor.key), value = cursor.value;
        const name = path.slice(directory.length + 1);
        if (path.startsWith(directory + "/") && !name.includes("/") && value &&
            (value.mode & FILE_TYPE) === REGULAR_FILE && value.contents) {
          files.set(name, new Uint8Array(value.contents));
        }
        cursor.continue();
      });
    });
  }

  function record(bytes) {
    return { timestamp: new Date(), mode: FILE_MODE, contents: bytes };
  }

  function announce() {
    if (channel) channel.postMessage("changed");
  }

  // --- The files in memory ----------------------------------------------------------------

  function memoryFiles() {
    const files = new Map();
    for (const name of fs.readdir(directory)) {
      if (name === "." || name === ".." || isTemporary(name)) continue;
      const path = directory + "/" + name;
      if (fs.isFile(fs.stat(path).mode)) files.set(name, fs.readFile(path));
    }
    return files;
  }

  // Makes the files in memory what `known` holds.
  function matchMemory() {
    const memory = memoryFiles();
    for (const name of memory.keys()) {
      if (!known.has(name)) fs.unlink(directory + "/" + name);
    }
    for (const [name, bytes] of known) {
      if (!sameBytes(memory.get(name), bytes)) fs.writeFile(directory + "/" + name, bytes);
    }
  }

  function changed() {
    changeListeners.forEach((listener) => listener());
  }

  // Reads the drive again; the files in memory follow.
  function reread() {
    stale = false;
    if (!database) return Promise.resolve();
    return readStore().then((files) => {
      known = files;
      matchMemory();
      changed();
    });
  }

  // What the program wrote since the drive was last read or written, as records to store.
  function writtenFiles() {
    const written = new Map();
    for (const [name, bytes] of memoryFiles()) {
      if (!sameBytes(known.get(name), bytes)) written.set(name, bytes);
    }
    return written;
  }

  // Stores the files written, keeping as NAME.BAK any file another tab stored under the same
  // name since this tab read it (the program kept the one it knew of, which is then stale).
  function storeWritten(written) {
    const backups = new Set([...written.keys()].filter((name) => !isBackup(name))
                                               .map(backupName));
    return transact("readwrite", (store, guard) => {
      for (const [name, bytes] of written) {
        if (isBackup(name)) {
          if (!backups.has(name)) store.put(record(bytes), key(name));
          continue;
        }
        const request = store.get(key(name));
        request.onsuccess = guard(() => {
          const now = request.result && request.result.contents ?
            new Uint8Array(request.result.contents) : null;
          const backup = backupName(name);
          if (now && !sameBytes(now, known.get(name))) written.set(backup, now);
          if (written.has(backup)) store.put(record(written.get(backup)), key(backup));
          store.put(record(bytes), key(name));
        });
      }
    });
  }

  // The program flushed the drive's directory: a save has ended. Calls back with 0, or the
  // error number the program's fsync returns.
  function sync(path, wakeUp) {
    if (path !== directory) {
      wakeUp(0);
      return;
    }
    enqueue(() => {
      const written = writtenFiles();
      if (written.size === 0) return 0;
      const stored = database ? storeWritten(written) :
        Promise.reject(new Error(missing || "drive C: is not kept in this browser"));
      return stored.then(() => {
        for (const [name, bytes] of written) known.set(name, bytes);
        matchMemory();
        announce();
        changed();
        storeListeners.forEach((listener) => listener(written, null));
        return 0;
      }, (error) => {
        // Memory goes back to the drive: the program reports the failed save.
        matchMemory();
        changed();
        storeListeners.forEach((listener) => listener(written, describe(error)));
        return error && error.name === "QuotaExceededError" ? NO_SPACE : IO_ERROR;
      });
    }).then(wakeUp, () => wakeUp(IO_ERROR));
  }

  // --- What the page asks -----------------------------------------------------------------

  return {
    NO_SPACE,
    IO_ERROR,

    // Opens the drive and puts its files in `path`; calls back with why the drive is not
    // kept in this browser, or null.
    mount(filesystem, path, done) {
      fs = filesystem;
      directory = path;
      enqueue(() => openDatabase()
        .then((opened) => { database = opened; return reread(); })
        .catch((error) => {
          database = null;
          missing = describe(error);
        }))
        .then(() => done(missing));
      if (channel) channel.onmessage = () => this.markStale();
    },

    sync,

    // The names on the drive, sorted.
    names() {
      return [...known.keys()].sort();
    },

    read(name) {
      return known.get(name);
    },

    // Another tab may have changed the drive (it said so, or the operator comes back to this
    // one): it is read again now, while the program waits.
    markStale() {
      stale = true;
      this.afterPending(() => {});
    },

    // Runs `then` once the drive is read again if it must be and no drive work is under way,
    // so that the program, woken by `then`, never sees the drive half brought up to date.
    afterPending(then) {
      if (!stale && busy === 0) {
        then();
        return;
      }
      enqueue(() => (stale ? reread() : undefined)).catch(() => {}).then(then);
    },

    // Adds files, each [name, bytes]; one already on the drive is kept as NAME.BAK.
    add(files) {
      return enqueue(() => {
        if (!database) {
          for (const [name, bytes] of files) {
            if (known.has(name)) known.set(backupName(name), known.get(name));
            known.set(name, bytes);
          }
          matchMemory();
          changed();
          return;
        }
        return transact("readwrite", (store, guard) => {
          for (const [name, bytes] of files) {
            const request = store.get(key(name));
            request.onsuccess = guard(() => {
              if (request.result && request.result.contents) {
                store.put(record(new Uint8Array(request.result.contents)), key(backupName(name)));
              }
              store.put(record(bytes), key(name));
            });
          }
        }).then(() => { announce(); return reread(); }, (error) => {
          throw new Error(describe(error));
        });
      });
    },

    // Removes a file; resolves with its bytes, so that it can be put back.
    remove(name) {
      return enqueue(() => {
        const bytes = known.get(name);
        if (!database) {
          known.delete(name);
          matchMemory();
          changed();
          return bytes;
        }
        return transact("readwrite", (store) => { store.delete(key(name)); })
          .then(() => { announce(); return reread(); }, (error) => {
            throw new Error(describe(error));
          })
          .then(() => bytes);
      });
    },

    missing() {
      return missing;
    },

    // listener(): the names on the drive may have changed.
    onChange(listener) {
      changeListeners.push(listener);
    },

    // listener(files, failure): a save stored `files` (a Map of name to bytes), or failed to.
    onStore(listener) {
      storeListeners.push(listener);
    },
  };
})();
