#pragma once
// A process-wide counter that grows whenever something that would change
// what is drawn changes (a frame, a colour, a text, a subview ...). The
// window compares it with the value it drew last to know when to redraw.

#include <cstdint>

namespace ui {

std::uint64_t displayGeneration();
// Marks the display as changed. Called by every drawing-relevant setter.
void setNeedsDisplay();

}  // namespace ui
