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
  let fs = null, driveDirectory = null, driveFiles = new Map();
  let mouseWanted = false, mouseButtons = 0, mouseCell = null;
  let audio = null;
  let state = "loading";

  function setState(next) {
    state = next;
    document.body.dataset.program = next;
  }

  function say(text) {
    status.textContent = text;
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

  // Whole device pixels per screen pixel: as large as the window allows.
  function fitToWindow() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(
      (window.innerWidth - 16) * ratio / WIDTH, (window.innerHeight - 24) * ratio / HEIGHT)));
    canvas.style.width = (WIDTH * scale / ratio) + "px";
    canvas.style.height = (HEIGHT * scale / ratio) + "px";
  }

  function tick() {
    cursorPhase = !cursorPhase;
    if (++phaseCount % 2 === 0) blinkPhase = !blinkPhase;
    scheduleDraw();
  }

  // --- Waking the program -------------------------------------------------------------------

  function wakeNow() {
    if (!wake) return;
    const wakeUp = wake;
    wake = null;
    clearTimeout(wakeTimer);
    setState("running");
    wakeUp();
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

  function onKeyDown(event) {
    if (state !== "running" && state !== "waiting") return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
      (event.getModifierState && event.getModifierState("AltGraph") ? 16 : 0);
    const taken = withText([event.key, event.code],
      (key, code) => Module._nodeapp_key(key, code, modifiers));
    if (taken) {
      event.preventDefault();
      startAudio();
      wakeSoon();
    }
  }

  function onPaste(event) {
    if (state !== "running" && state !== "waiting") return;
    if (document.activeElement !== canvas) return;
    const text = (event.clipboardData || window.clipboardData).getData("text");
    event.preventDefault();
    withText([text], (pointer) => Module._nodeapp_paste(pointer));
    wakeSoon();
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
    if (event.type === "mousedown") canvas.focus();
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

  function listDrive() {
    const files = new Map();
    for (const name of fs.readdir(driveDirectory)) {
      if (name === "." || name === "..") continue;
      const info = fs.stat(driveDirectory + "/" + name);
      if (fs.isFile(info.mode)) files.set(name, info.size + ":" + info.mtime.getTime());
    }
    return files;
  }

  function storeDrive() {
    fs.syncfs(false, (error) => {
      if (error) say("Drive C: could not be kept in this browser: " + error);
    });
  }

  function download(name) {
    const data = fs.readFile(driveDirectory + "/" + name);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([data], { type: "application/octet-stream" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function showDrive() {
    fileList.replaceChildren();
    const names = [...driveFiles.keys()].sort();
    if (names.length === 0) {
      const item = document.createElement("li");
      item.textContent = "(no files yet)";
      fileList.append(item);
    }
    for (const name of names) {
      const item = document.createElement("li");
      const save = document.createElement("button");
      save.type = "button";
      save.textContent = "Download " + name;
      save.addEventListener("click", () => download(name));
      const remove = document.createElement("button");
      remove.type = "button";
      remove.textContent = "Remove";
      remove.setAttribute("aria-label", "Remove " + name);
      remove.addEventListener("click", () => {
        fs.unlink(driveDirectory + "/" + name);
        driveFiles = listDrive();
        storeDrive();
        showDrive();
      });
      item.append(save, " ", remove);
      fileList.append(item);
    }
  }

  // Files written since the page last looked are kept, and a new or changed application is
  // offered for download.
  function checkDrive() {
    if (!fs) return;
    const now = listDrive();
    let changed = now.size !== driveFiles.size;
    for (const [name, look] of now) {
      if (driveFiles.get(name) === look) continue;
      changed = true;
      if (/\.app$/i.test(name)) {
        download(name);
        say("Saved " + name + " on drive C: and offered it as a download.");
      }
    }
    driveFiles = now;
    if (changed) {
      storeDrive();
      showDrive();
    }
  }

  async function addFiles(files) {
    if (!fs) return;
    const added = [], refused = [];
    for (const file of files) {
      if (!/\.app$/i.test(file.name) || file.name.startsWith(".") || file.name.includes("/")) {
        refused.push(file.name);
        continue;
      }
      fs.writeFile(driveDirectory + "/" + file.name, new Uint8Array(await file.arrayBuffer()));
      added.push(file.name);
    }
    driveFiles = listDrive();
    storeDrive();
    showDrive();
    const parts = [];
    if (added.length) parts.push("Added " + added.join(", ") + " to drive C:.");
    if (refused.length) parts.push("Left out " + refused.join(", ") + ": only .APP files.");
    say(parts.join(" "));
    canvas.focus();
  }

  // --- Set-up -------------------------------------------------------------------------------

  function setUp() {
    for (let row = 0; row < ROWS; row++) {
      textCopy.append(document.createElement("span"), "\n");
    }
    fitToWindow();
    window.addEventListener("resize", fitToWindow);
    canvas.addEventListener("keydown", onKeyDown);
    document.addEventListener("paste", onPaste);
    canvas.addEventListener("mousedown", onMouse);
    canvas.addEventListener("mousemove", onMouse);
    window.addEventListener("mouseup", onMouse);
    canvas.addEventListener("contextmenu", (event) => { if (mouseWanted) event.preventDefault(); });
    canvas.addEventListener("blur", () => {
      if (state === "waiting" || state === "running") say("Click the screen to type into the form.");
    });
    canvas.addEventListener("focus", () => {
      if (state === "waiting" || state === "running") say("");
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
      const rows = textCopy.querySelectorAll("span");
      for (let i = 0; i < ROWS; i++) {
        if (rows[i].textContent !== lines[i]) rows[i].textContent = lines[i];
      }
    },

    // The program has caught up: waiting for the operator (or a pause the operator sees).
    settled(forOperator) {
      checkDrive();
      if (forOperator) setState("waiting");
    },

    sleep(milliseconds, wakeUp) {
      wake = wakeUp;
      if (milliseconds >= 0) wakeTimer = setTimeout(wakeNow, milliseconds);
    },

    beep,

    mouseReporting(on) {
      mouseWanted = on;
      canvas.style.cursor = on ? "pointer" : "";
    },

    mountDrive(directory, wakeUp, filesystem, error) {
      fs = filesystem;
      driveDirectory = directory;
      if (error) say("Files will not be kept after this visit: " + error);
      driveFiles = listDrive();
      showDrive();
      setState("running");
      if (!error) say("");
      canvas.focus();
      wakeUp();
    },

    ended(code, failure) {
      checkDrive();
      setState("ended");
      document.body.dataset.exitCode = String(code);
      say(failure ? "The program stopped: " + failure + ". Reload the page to start again."
                  : "The program has ended. Reload the page to start again.");
    },
  };
})();

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onAbort: (what) => {
    document.body.dataset.program = "ended";
    document.getElementById("status").textContent = "The program failed: " + what;
  },
};
