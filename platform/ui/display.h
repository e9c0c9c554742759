#pragma once
// A process-wide counter that grows whenever something that would change
// what is drawn changes (a frame, a colour, a text, a subview ...). The
// window compares it with the value it drew last to know when to redraw.
//
// Work that must wait until the screen shows what was just set up (a screen
// that puts up its background and a spinner, then starts something that
// keeps the UI thread busy) runs after the next painted frame. The window
// that paints says so; where none paints (headless runs, tests) such work
// runs as an ordinary posted task. All of it on the UI thread.

#include <cstdint>
#include <functional>

namespace ui {

std::uint64_t displayGeneration();
// Marks the display as changed. Called by every drawing-relevant setter, on
// the UI thread only (checked builds stop a call from another thread).
void setNeedsDisplay();

// Runs `task` on the UI thread once a frame painted after this call has
// been shown; at once as a posted task when no window paints.
void runAfterNextPaint(std::function<void()> task);
// The painting window: present or gone (its waiting work is posted then).
void setFramePainter(bool present);
// Called by the painting window after each frame it painted.
void framePainted();

}  // namespace ui
