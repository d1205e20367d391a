// SPDX-License-Identifier: MIT
// The draft of unsaved values on the page. The program writes its draft file in memory; this
// script keeps a copy in the browser's localStorage, written at once with each change, so
// that a tab closed or a browser killed leaves it for the next visit. Each tab open at the
// same time holds a slot of its own (a Web Lock held as long as the tab lives), so two tabs
// never overwrite or take each other's draft; a new visit takes the first free slot, and with
// it the draft a closed tab left there. While the form holds values that are not saved,
// leaving the page asks first.
"use strict";

var nodeappDraft = (function () {
  const KEY = "nodeapp-draft-";
  const MOST_SLOTS = 16;
  let fs = null, path = null, slot = 1;
  let unsavedValues = false;

  window.addEventListener("beforeunload", (event) => {
    if (!unsavedValues) return;
    event.preventDefault();
    event.returnValue = "";  // what older browsers look for
  });

  // The first slot no open tab holds; its lock is kept until the tab goes.
  async function takeSlot() {
    if (!navigator.locks) return 1;
    for (let n = 1; n <= MOST_SLOTS; n++) {
      const taken = await new Promise((resolve) => {
        navigator.locks.request(KEY + n, { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          return lock ? new Promise(() => {}) : null;  // held for the tab's life
        });
      });
      if (taken) return n;
    }
    return 1;
  }

  function bytesToText(bytes) {
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return text;
  }

  function putBack() {
    const kept = localStorage.getItem(KEY + slot);
    if (!kept) return;
    const draft = JSON.parse(kept);
    fs.writeFile(path, Uint8Array.from(draft.text, (c) => c.charCodeAt(0)));
    fs.utime(path, draft.written, draft.written);
  }

  return {
    async keep(filePath, filesystem, wakeUp) {
      fs = filesystem;
      path = filePath;
      try {
        slot = await takeSlot();
        putBack();
      } catch (error) {
        console.warn("No earlier draft could be read: " + error);
      }
      wakeUp();
    },

    store() {
      if (!fs) return;
      try {
        let info = null;
        try {
          info = fs.stat(path);
        } catch (missing) {
          localStorage.removeItem(KEY + slot);
          return;
        }
        localStorage.setItem(KEY + slot, JSON.stringify({
          written: info.mtime.getTime(),
          text: bytesToText(fs.readFile(path)),
        }));
      } catch (error) {
        console.warn("The draft could not be kept in this browser: " + error);
      }
    },

    unsaved(on) {
      unsavedValues = on;
      document.body.dataset.unsaved = on ? "yes" : "no";
    },
  };
})();
