#include "platform/ui/display.h"

#include <atomic>

namespace ui {
namespace {
std::atomic<std::uint64_t> generation{1};
}

std::uint64_t displayGeneration() { return generation.load(std::memory_order_relaxed); }

void setNeedsDisplay() { generation.fetch_add(1, std::memory_order_relaxed); }

}  // namespace ui
