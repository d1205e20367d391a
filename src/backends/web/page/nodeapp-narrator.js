// SPDX-License-Identifier: MIT
// What a screen reader is told of the screen each time the program waits for a key: what a
// sighted operator would notice, not the whole screen again.
// - a box that opens (a message, a question, the help, the pick list of files): its text,
//   once, as a dialog;
// - on entering a field: its label, its value and insert or overtype;
// - typing in a field: the field's new value; moving in it: the character and its place;
// - a screen without the form (the opening): its text, once.
// It reads the screen as it is drawn: boxes by their frames, fields by their colour.
"use strict";

var nodeappNarrator = (function () {
  const COLUMNS = 80;
  const TOP_LEFT = "╔┌", TOP_RIGHT = "╗┐", SIDE = "║│", BOTTOM_LEFT = "╚└";
  const FRAME = /[═─║│╔╗╚╝┌┐└┘╤╧╟╢]/g;

  let spokenBoxes = new Set();
  let spokenScreen = null;
  let field = null;  // the field last spoken of: {key, value, insert, column}

  function clean(text) {
    return text.replace(FRAME, " ").replace(/\s+/g, " ").trim();
  }

  // The frames on the screen: {top, left, bottom, right}, rows and columns from 0.
  function frames(lines) {
    const found = [];
    for (let top = 0; top < lines.length; top++) {
      for (let left = 0; left < COLUMNS; left++) {
        if (!TOP_LEFT.includes(lines[top][left])) continue;
        let right = left + 1;
        while (right < COLUMNS && !TOP_RIGHT.includes(lines[top][right])) right++;
        let bottom = top + 1;
        while (bottom < lines.length && SIDE.includes(lines[bottom][left])) bottom++;
        if (right < COLUMNS && bottom < lines.length && BOTTOM_LEFT.includes(lines[bottom][left])) {
          found.push({ top, left, bottom, right });
        }
      }
    }
    return found;
  }

  function boxText(lines, box) {
    const rows = [];
    for (let row = box.top; row <= box.bottom; row++) {
      rows.push(lines[row].slice(box.left, box.right + 1));
    }
    return clean(rows.join(" "));
  }

  // The form's own frame: the one that spans most of the screen.
  function isForm(box) {
    return box.right - box.left > 60 && box.bottom - box.top > 15;
  }

  function background(cells, row, column) {
    return (cells[(row * COLUMNS + column) * 2 + 1] >> 4) & 7;
  }

  // The field the cursor is in: the run of cells of the cursor's background, and the label
  // before it (the text back to the field or frame before).
  function fieldAt(lines, cells, cursor) {
    const row = cursor.row, line = lines[row], colour = background(cells, row, cursor.column);
    let start = cursor.column, end = cursor.column;
    while (start > 0 && background(cells, row, start - 1) === colour) start--;
    while (end < COLUMNS - 1 && background(cells, row, end + 1) === colour) end++;
    if (end - start > 60) return null;  // no field: the form's own background
    let labelStart = start;
    while (labelStart > 0 && background(cells, row, labelStart - 1) !== colour &&
           !SIDE.includes(line[labelStart - 1])) {
      labelStart--;
    }
    return {
      key: row + ":" + start,
      label: clean(line.slice(labelStart, start)) || "continued",
      value: line.slice(start, end + 1).trimEnd(),
      start,
      length: end - start + 1,
    };
  }

  function speakField(lines, cells, cursor) {
    if (cursor.start & 0x20) return null;  // no cursor: nothing being edited
    const now = fieldAt(lines, cells, cursor);
    if (!now) return null;
    const insert = (cursor.start & 0x1f) < 4;  // the block cursor; overtype shows a line
    const mode = insert ? "insert" : "overtype";
    const before = field;
    field = { key: now.key, value: now.value, insert, column: cursor.column };
    if (!before || before.key !== now.key) return now.label + " " + (now.value || "blank") + ", " + mode;
    if (before.value !== now.value) return now.value || "blank";
    if (before.insert !== insert) return mode;
    if (before.column !== cursor.column) {
      const character = lines[cursor.row][cursor.column];
      return (character === " " ? "space" : character) + ", " +
        (cursor.column - now.start + 1) + " of " + now.length;
    }
    return null;
  }

  // What to say of the screen now, or null for nothing new.
  function narrate(lines, cells, cursor) {
    const all = frames(lines);
    const form = all.find(isForm);
    const boxes = all.filter((box) => !isForm(box)).map((box) => boxText(lines, box));
    const opened = boxes.filter((text) => !spokenBoxes.has(text));
    spokenBoxes = new Set(boxes);
    if (opened.length) {
      field = null;
      return "Dialog: " + opened.join(". ");
    }
    if (boxes.length) return null;
    if (!form) {
      const text = clean(lines.join(" "));
      if (text === spokenScreen) return null;
      spokenScreen = text;
      field = null;
      return text;
    }
    spokenScreen = null;
    return speakField(lines, cells, cursor);
  }

  return { narrate };
})();
