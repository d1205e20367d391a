// SPDX-License-Identifier: MIT
// The page around the program: draws its 80x25 screen as a VGA adapter does, keeps a text
// copy of it for screen readers, hands keys, paste and the mouse to it, wakes it from its
// waits, and keeps drive C: in the browser's storage. Nothing leaves the browser.
"use strict";

var nodeappPage = (function () {
  const COLUMNS = 80, ROWS = 25, CELL_WIDTH = 8, CELL_HEIGHT = 16;
  const WIDTH = COLUMNS * CELL_WIDTH, HEIGHT = ROWS * CELL_HEIGHT;
  // The sixteen colours of the VGA text palette (brown, not dark yellow).
  const PALETTE = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  // The adapter blinks the cursor every 8 frames and blinking text every 16, at 70 frames a
  // second.
  const FRAME_MS = 1000 / 70;
  const CURSOR_PHASE_MS = 8 * FRAME_MS;

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const image = context.createImageData(WIDTH, HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  const status = document.getElementById("status");
  const textCopy = document.getElementById("screen-text");
  const fileList = document.getElementById("drive-files");
  const fileInput = document.getElementById("file-input");
  const driveWarning = document.getElementById("drive-warning");
  const touchInput = document.getElementById("touch-input");
  const speech = document.getElementById("speech");
  let shownLines = [];

  // RGBA as the canvas stores it (little-endian: A B G R in a 32-bit word).
  const colours = PALETTE.map((rgb) =>
    (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0);

  let font = null;               // 4,096 bytes: 256 glyphs of 16 rows
  const cells = new Uint8Array(ROWS * COLUMNS * 2);
  const drawn = new Int32Array(ROWS * COLUMNS).fill(-1);  // what each cell shows now
  let cursor = { row: 0, column: 0, start: 0x20, end: 0 };
  let cursorPhase = true, blinkPhase = true, phaseCount = 0;
  let drawScheduled = false;

  let wake = null, wakeTimer = null;
  let asking = null;  // the file whose removal is being asked about
  let mouseWanted = false, mouseButtons = 0, mouseCell = null;
  let audio = null;
  let state = "loading";

  function setState(next) {
    state = next;
    document.body.dataset.program = next;
  }

  // The live region: each new message is read out once.
  let spoken = "", spokenFlip = false;
  function speak(text) {
    if (!text) return;
    spokenFlip = text === spoken ? !spokenFlip : false;
    spoken = text;
    speech.textContent = text + (spokenFlip ? "\u00a0" : "");
  }

  const FOCUS_HINT = "Click the screen to type into the form.";

  function say(text) {
    status.textContent = text;
  }

  // The page cannot run the program: it says why, once, in place of the screen's messages.
  function cannotRun(why) {
    if (state === "failed") return;
    setState("failed");
    status.setAttribute("role", "alert");
    say(why);
  }

  // --- The screen ---------------------------------------------------------------------------

  // One cell as it must look now: character, attribute and the cursor lines it carries, in
  // one number, so that a cell is drawn again only when that changes.
  function cellLook(index) {
    const character = cells[index * 2], attribute = cells[index * 2 + 1];
    let look = (character << 8) | attribute;
    if ((attribute & 0x80) && !blinkPhase) look |= 1 << 16;
    const row = Math.floor(index / COLUMNS), column = index % COLUMNS;
    if (cursorPhase && row === cursor.row && column === cursor.column && cursorLines()) {
      look |= 1 << 17;
    }
    return look;
  }

  // The scan lines the cursor covers in a 16-line cell, or null when it is off. The program
  // gives them in the 8-line units of the older adapters; the VGA BIOS moves the bottom lines
  // down to the bottom of its taller cell, so that 6-7, the usual underline, becomes 13-14 and
  // 0-7, the block, becomes 0-14.
  function cursorLines() {
    if (cursor.start & 0x20) return null;
    let start = cursor.start & 0x1f, end = cursor.end & 0x1f;
    if (start > end) return null;
    if (end < 8) {
      if (start >= 6) start += 7;
      if (end >= 6) end += 7;
    }
    return [start, Math.min(end, CELL_HEIGHT - 1)];
  }

  function drawCell(index, look) {
    const character = (look >> 8) & 0xff, attribute = look & 0xff;
    const background = colours[(attribute >> 4) & 7];
    const foreground = colours[attribute & 15];
    const hidden = (look & (1 << 16)) !== 0;  // blinking text in its off phase
    const lines = (look & (1 << 17)) ? cursorLines() : null;
    const left = (index % COLUMNS) * CELL_WIDTH;
    const top = Math.floor(index / COLUMNS) * CELL_HEIGHT;
    for (let y = 0; y < CELL_HEIGHT; y++) {
      const cursorLine = lines && y >= lines[0] && y <= lines[1];
      const bits = cursorLine ? 0xff : hidden ? 0 : font[character * 16 + y];
      let at = (top + y) * WIDTH + left;
      for (let x = 0; x < CELL_WIDTH; x++, at++) {
        pixels[at] = (bits & (0x80 >> x)) ? foreground : background;
      }
    }
  }

  function draw() {
    drawScheduled = false;
    if (!font) return;
    let top = ROWS, bottom = -1;
    for (let i = 0; i < ROWS * COLUMNS; i++) {
      const look = cellLook(i);
      if (drawn[i] === look) continue;
      drawCell(i, look);
      drawn[i] = look;
      const row = Math.floor(i / COLUMNS);
      top = Math.min(top, row);
      bottom = row;
    }
    // Only the rows that changed go to the canvas.
    if (bottom >= 0) {
      context.putImageData(image, 0, 0, 0, top * CELL_HEIGHT, WIDTH,
                           (bottom - top + 1) * CELL_HEIGHT);
    }
  }

  function scheduleDraw() {
    if (drawScheduled) return;
    drawScheduled = true;
    requestAnimationFrame(draw);
  }

  // The screen as large as the space it has allows, in its 8:5 shape: a whole number of CSS
  // pixels per screen pixel where that loses little, a smooth scale otherwise; its width a
  // whole number of device pixels; at most three CSS pixels a pixel, so that browser zoom
  // makes it larger on a large window. The style sheet gave it about this size before the
  // first frame.
  const SNAP_LOSS = 0.9;
  const MOST_SCALE = 3;  // beyond this the operator zooms in to have it larger
  function fitToWindow() {
    const frame = canvas.parentElement;
    const tools = document.getElementById("tools");
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(frame.clientWidth / WIDTH,
      (window.innerHeight - (document.fullscreenElement ? 0 : 16) - tools.offsetHeight - 6) /
      HEIGHT);
    let scale = Math.min(Math.max(room, 0.25), MOST_SCALE);
    const whole = Math.floor(scale);
    const snapped = whole >= 1 && whole / scale >= SNAP_LOSS;
    if (snapped) scale = whole;
    const width = Math.floor(WIDTH * scale * ratio) / ratio;
    canvas.style.width = width + "px";
    canvas.style.height = (width * HEIGHT / WIDTH) + "px";
    canvas.classList.toggle("whole-pixels", snapped);
  }

  function toggleFullScreen() {
    const frame = canvas.parentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (frame.requestFullscreen) {
      frame.requestFullscreen().then(() => canvas.focus(),
        (error) => say("Full screen is not available: " + error.message));
    }
  }

  function tick() {
    cursorPhase = !cursorPhase;
    if (++phaseCount % 2 === 0) blinkPhase = !blinkPhase;
    scheduleDraw();
  }

  // --- Waking the program -------------------------------------------------------------------

  // The program wakes only once drive C: is up to date (another tab may have changed it).
  function wakeNow() {
    if (!wake) return;
    const wakeUp = wake;
    wake = null;
    clearTimeout(wakeTimer);
    setState("running");
    nodeappDrive.afterPending(wakeUp);
  }

  function wakeSoon() {
    if (wake) queueMicrotask(wakeNow);
  }

  // --- Keyboard, paste and mouse ------------------------------------------------------------

  function withText(texts, call) {
    const pointers = texts.map((text) => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach((pointer) => Module._free(pointer));
    }
  }

  function running() {
    return state === "running" || state === "waiting";
  }

  // A key to the program, as the browser names it; whether the program took it.
  function sendKey(key, code, modifiers) {
    if (!running()) return false;
    const taken = withText([key, code],
      (keyText, codeText) => Module._nodeapp_key(keyText, codeText, modifiers));
    if (taken) {
      startAudio();
      wakeSoon();
    }
    return taken;
  }

  function sendText(text) {
    if (!running()) return;
    withText([text], (pointer) => Module._nodeapp_paste(pointer));
    wakeSoon();
  }

  function onKeyDown(event) {
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
      (event.getModifierState && event.getModifierState("AltGraph") ? 16 : 0);
    if (sendKey(event.key, event.code, modifiers)) event.preventDefault();
  }

  // --- Touch --------------------------------------------------------------------------------

  // What an on-screen keyboard puts into the hidden input goes to the program as typed keys;
  // the input stays empty.
  function onTouchInput(event) {
    const kind = event.inputType || "";
    if (kind.startsWith("delete")) {
      sendKey("Backspace", "Backspace", 0);
    } else if (kind === "insertLineBreak" || kind === "insertParagraph") {
      sendKey("Enter", "Enter", 0);
    } else if (event.data) {
      for (const character of event.data) sendKey(character, "", 0);
    }
    touchInput.value = "";
  }

  function useTouch() {
    if (document.body.classList.contains("touch")) return;
    document.body.classList.add("touch");
    fitToWindow();
  }

  function onTouchKey(event) {
    const key = event.currentTarget.dataset.key;
    const ctrl = event.currentTarget.hasAttribute("data-ctrl");
    if (key === "Tab") sendText("\t");  // Tab is otherwise the browser's, to move the focus
    else sendKey(key, key, ctrl ? 2 : 0);
  }

  function onPaste(event) {
    if (!running()) return;
    if (document.activeElement !== canvas && document.activeElement !== touchInput) return;
    const text = (event.clipboardData || window.clipboardData).getData("text");
    event.preventDefault();
    sendText(text);
  }

  function cellAt(event) {
    const box = canvas.getBoundingClientRect();
    const clamp = (value, last) => Math.min(Math.max(value, 0), last);
    return {
      column: clamp(Math.floor((event.clientX - box.left) / box.width * COLUMNS), COLUMNS - 1),
      row: clamp(Math.floor((event.clientY - box.top) / box.height * ROWS), ROWS - 1),
    };
  }

  function sendMouse(event, buttons) {
    if (state !== "running" && state !== "waiting") return;
    const cell = cellAt(event);
    const moved = !mouseCell || cell.row !== mouseCell.row || cell.column !== mouseCell.column;
    if (!moved && buttons === mouseButtons) return;
    mouseCell = cell;
    mouseButtons = buttons;
    Module._nodeapp_mouse(cell.column, cell.row, buttons);
    wakeSoon();
  }

  // The browser's button bits (1 left, 2 right, 4 middle) are the mouse driver's.
  function onMouse(event) {
    if (event.type === "mousedown" && document.activeElement !== touchInput) canvas.focus();
    if (event.type === "mousemove" && !mouseWanted && mouseButtons === 0) return;
    if (mouseWanted) event.preventDefault();
    sendMouse(event, event.buttons & 7);
  }

  // --- Sound --------------------------------------------------------------------------------

  function startAudio() {
    if (audio || !window.AudioContext) return;
    try { audio = new AudioContext(); } catch (e) { audio = null; }
  }

  function beep() {
    if (!audio) return;
    const tone = audio.createOscillator(), volume = audio.createGain();
    tone.type = "square";
    tone.frequency.value = 880;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.2);
  }

  // --- Drive C: -----------------------------------------------------------------------------

  function download(name, data) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([data], { type: "application/octet-stream" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // A file name as the page shows it: control and direction characters written out (so that
  // U+202E cannot turn a name around), in an element of its own direction.
  function nameElement(name) {
    const shown = document.createElement("bdi");
    shown.textContent = name.replace(/[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g,
      (c) => "\\u" + c.charCodeAt(0).toString(16).toUpperCase().padStart(4, "0"));
    return shown;
  }

  function button(label, action, ariaLabel) {
    const element = document.createElement("button");
    element.type = "button";
    element.append(...label);
    if (ariaLabel) element.setAttribute("aria-label", ariaLabel);
    element.addEventListener("click", action);
    return element;
  }

  // Focus for the list after a change: the item at `index` (or the last), or the list.
  function focusList(index) {
    const items = fileList.querySelectorAll("li button:first-of-type");
    if (items.length) items[Math.min(index, items.length - 1)].focus();
    else fileList.focus();
  }

  // Remove asks first, in the file's own row; the focus stays in the list.
  function askRemove(name, index) {
    asking = name;
    showDrive();
    fileList.querySelector("li.asking button.keep").focus();
  }

  function answerRemove(name, index, remove) {
    asking = null;
    if (!remove) {
      showDrive();
      focusList(index);
      return;
    }
    nodeappDrive.remove(name).then(() => say("Removed " + name + " from drive C:."),
      (error) => say(name + " could not be removed: " + error.message + "."))
      .then(() => { showDrive(); focusList(index); });
  }

  function fileItem(name, index) {
    const item = document.createElement("li");
    if (name === asking) {
      item.className = "asking";
      const keep = button(["Keep it"], () => answerRemove(name, index, false));
      keep.className = "keep";
      item.append("Remove ", nameElement(name), " from drive C: for good? ",
        button(["Remove"], () => answerRemove(name, index, true), "Remove " + name + " for good"),
        " ", keep);
      return item;
    }
    item.append(button(["Download ", nameElement(name)],
                       () => download(name, nodeappDrive.read(name))), " ",
                button(["Remove"], () => askRemove(name, index), "Remove " + name));
    return item;
  }

  function showDrive() {
    const focused = fileList.contains(document.activeElement) ?
      [...fileList.querySelectorAll("button")].indexOf(document.activeElement) : -1;
    const names = nodeappDrive.names();
    if (!names.includes(asking)) asking = null;
    fileList.replaceChildren(...names.map(fileItem));
    if (names.length === 0) {
      const item = document.createElement("li");
      item.textContent = "(no files yet)";
      fileList.append(item);
    }
    // A list drawn again under the focus (another tab changed the drive) keeps it in the list.
    if (focused >= 0 && !fileList.contains(document.activeElement)) {
      const buttons = fileList.querySelectorAll("button");
      if (buttons.length) buttons[Math.min(focused, buttons.length - 1)].focus();
      else fileList.focus();
    }
  }

  // A save has been stored on drive C:, or could not be: either way the application is
  // offered as a download.
  function onStore(files, failure) {
    const saved = [...files.keys()].filter((name) => /\.app$/i.test(name));
    for (const name of saved) download(name, files.get(name));
    if (saved.length === 0) return;
    const names = nameList(saved);
    say(failure ? names + " could not be kept on drive C: (" + failure + "). It is offered " +
                  "as a download instead; the form still holds its values."
                : "Saved " + names + " on drive C: and offered it as a download.");
  }

  // A name drive C: can hold as an application: NAME.APP, no folders, not hidden.
  function refusal(name) {
    if (/[\\/:]/.test(name)) return "a name with a folder in it";
    if (name.startsWith(".")) return "a hidden name";
    if (!/\.app$/i.test(name)) return "not an .APP file";
    return null;
  }

  // A few names as they are; many as their number, so that a status stays short to hear.
  function nameList(names) {
    return names.length <= 3 ? names.join(", ") : names.length.toLocaleString("en") + " files";
  }

  async function addFiles(files) {
    const added = [], refused = [];
    for (const file of files) {
      const reason = refusal(file.name);
      if (reason) refused.push([file.name, reason]);
      else added.push([file.name, new Uint8Array(await file.arrayBuffer())]);
    }
    const parts = [];
    if (added.length) {
      const names = added.map(([name]) => name);
      const replaced = names.filter((name) => nodeappDrive.read(name));
      try {
        await nodeappDrive.add(added);
        parts.push("Added " + nameList(names) + " to drive C:.");
        if (replaced.length) parts.push("The earlier " + nameList(replaced) + " kept as .BAK.");
      } catch (error) {
        parts.push(nameList(names) + " could not be added: " + error.message + ".");
      }
    }
    if (refused.length === 1) parts.push("Left out " + refused[0][0] + ": " + refused[0][1] + ".");
    else if (refused.length) parts.push("Left out " + nameList(refused.map(([name]) => name)) +
                                        ": only .APP files without a folder can be added.");
    say(parts.join(" "));
    canvas.focus();
  }

  // Emscripten's FS.rename over an existing file leaves the replaced file findable by its
  // name: once the new one is removed, the old comes back (a removed file or a draft returned
  // from the dead). The replaced file is dropped from the name table.
  function mendRename(fs) {
    const rename = fs.rename;
    const nodeAt = (path) => {
      const parent = fs.lookupPath(path, { parent: true }).node;
      try {
        return fs.lookupNode(parent, path.slice(path.lastIndexOf("/") + 1));
      } catch (missing) {
        return null;
      }
    };
    fs.rename = function (oldPath, newPath) {
      const replaced = nodeAt(newPath);
      rename.call(fs, oldPath, newPath);
      if (replaced && nodeAt(newPath) !== replaced) fs.hashRemoveNode(replaced);
    };
  }

  // --- Set-up -------------------------------------------------------------------------------

  // What the page needs of the browser, named for the operator when it is missing.
  function missingFeature() {
    if (typeof WebAssembly !== "object") return "WebAssembly";
    if (!context) return "a canvas to draw on";
    if (typeof Promise !== "function" || typeof TextDecoder !== "function") {
      return "a current version of JavaScript";
    }
    return null;
  }

  function setUp() {
    const missing = missingFeature();
    if (missing) {
      cannotRun("This browser cannot run the form: it lacks " + missing + ". Open the page in " +
                "a current browser (Chromium, Firefox or Safari).");
      return;
    }
    // The program's own script or code that does not load (found in the capture phase,
    // since a failed <script> or fetch does not bubble).
    window.addEventListener("error", (event) => {
      const source = event.target && (event.target.src || "");
      if (source && /nodeapp\.js$/.test(source)) {
        cannotRun("The program could not be loaded (nodeapp.js). Check the connection and " +
                  "reload the page.");
      }
    }, true);
    for (let row = 0; row < ROWS; row++) {
      // Rows as wide as they will be, so that the first text moves nothing on the page.
      const line = document.createElement("span");
      line.textContent = " ".repeat(COLUMNS);
      textCopy.append(line, "\n");
    }
    fitToWindow();
    window.addEventListener("resize", fitToWindow);
    document.addEventListener("fullscreenchange", fitToWindow);
    document.getElementById("full-screen").addEventListener("click", toggleFullScreen);
    if (window.matchMedia && window.matchMedia("(any-pointer: coarse)").matches) useTouch();
    canvas.addEventListener("pointerdown", (event) => {
      if (event.pointerType !== "touch") return;
      event.preventDefault();  // no mouse events after it to take the focus back to the canvas
      useTouch();
      touchInput.focus({ preventScroll: true });
    });
    touchInput.addEventListener("keydown", onKeyDown);
    touchInput.addEventListener("input", onTouchInput);
    for (const key of document.querySelectorAll("#touch-keys button")) {
      // The key does not take the focus, so the on-screen keyboard stays up.
      key.addEventListener("pointerdown", (event) => event.preventDefault());
      key.addEventListener("mousedown", (event) => event.preventDefault());
      key.addEventListener("click", onTouchKey);
    }
    // Coming back to this tab: another may have changed drive C: meanwhile.
    window.addEventListener("focus", () => nodeappDrive.markStale());
    document.addEventListener("visibilitychange", () => {
      if (!document.hidden) nodeappDrive.markStale();
    });
    canvas.addEventListener("keydown", onKeyDown);
    document.addEventListener("paste", onPaste);
    canvas.addEventListener("mousedown", onMouse);
    canvas.addEventListener("mousemove", onMouse);
    window.addEventListener("mouseup", onMouse);
    canvas.addEventListener("contextmenu", (event) => { if (mouseWanted) event.preventDefault(); });
    // A hint while the screen has not the focus; it never replaces another message.
    canvas.addEventListener("blur", () => {
      if (running() && status.textContent === "" && document.activeElement !== touchInput) {
        say(FOCUS_HINT);
      }
    });
    canvas.addEventListener("focus", () => {
      if (status.textContent === FOCUS_HINT) say("");
    });
    document.getElementById("add-files").addEventListener("click", () => fileInput.click());
    fileInput.addEventListener("change", () => { addFiles([...fileInput.files]); fileInput.value = ""; });
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      document.body.classList.remove("dropping");
      addFiles([...event.dataTransfer.files]);
    });
    setInterval(tick, CURSOR_PHASE_MS);
    fetch("font-8x16.bin")
      .then((response) => {
        if (!response.ok) throw new Error("the font did not load (" + response.status + ")");
        return response.arrayBuffer();
      })
      .then((data) => { font = new Uint8Array(data); scheduleDraw(); })
      .catch((error) => say("The screen cannot be drawn: " + error.message));
  }

  setUp();

  // --- What the program calls ---------------------------------------------------------------
  return {
    present(page, row, column, start, end) {
      cells.set(page);
      cursor = { row, column, start, end };
      cursorPhase = true;  // a moved cursor shows at once
      scheduleDraw();
    },

    showText(text) {
      const lines = text.split("\n");
      shownLines = lines;
      const rows = textCopy.querySelectorAll("span");
      for (let i = 0; i < ROWS; i++) {
        if (rows[i].textContent !== lines[i]) rows[i].textContent = lines[i];
      }
    },

    // The program has caught up: waiting for the operator (or a pause the operator sees).
    settled(forOperator) {
      if (forOperator) {
        setState("waiting");
        speak(nodeappNarrator.narrate(shownLines, cells, cursor));
      }
    },

    sleep(milliseconds, wakeUp) {
      wake = wakeUp;
      if (milliseconds >= 0) wakeTimer = setTimeout(wakeNow, milliseconds);
    },

    beep,
    cannotRun,

    mouseReporting(on) {
      mouseWanted = on;
      canvas.style.cursor = on ? "pointer" : "";
    },

    mountDrive(directory, wakeUp, filesystem) {
      mendRename(filesystem);
      nodeappDrive.onChange(showDrive);
      nodeappDrive.onStore(onStore);
      nodeappDrive.mount(filesystem, directory, (missing) => {
        if (missing) {
          driveWarning.textContent = "Files will not be kept after this visit: " + missing +
            ". A saved application is offered as a download.";
          driveWarning.hidden = false;
        }
        showDrive();
        setState("running");
        say("");
        canvas.focus();
        wakeUp();
      });
    },

    ended(code, failure) {
      if (state === "failed") return;
      setState("ended");
      document.body.dataset.exitCode = String(code);
      say(failure ? "The program stopped: " + failure + ". Reload the page to start again."
                  : "The program has ended. Reload the page to start again.");
    },
  };
})();

var Module = {
  // The program's code loaded here rather than by nodeapp.js, so that a download that fails
  // (a lost connection, a 404) is told to the operator instead of loading for ever.
  instantiateWasm(imports, receive) {
    fetch("nodeapp.wasm", { credentials: "same-origin" })
      .then((response) => {
        if (!response.ok) throw new Error("HTTP " + response.status);
        const streaming = typeof WebAssembly.instantiateStreaming === "function" &&
          /application\/wasm/.test(response.headers.get("Content-Type") || "");
        return streaming ? WebAssembly.instantiateStreaming(response, imports)
          : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      })
      .then((result) => receive(result.instance, result.module), (error) => {
        nodeappPage.cannotRun("The program could not be loaded (nodeapp.wasm: " +
          (error.message || error) + "). Check the connection and reload the page.");
      });
    return {};
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onAbort: (what) => {
    nodeappPage.cannotRun("The program failed: " + what + ". Reload the page to start again.");
  },
};
