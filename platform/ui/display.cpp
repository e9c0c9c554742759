/*
 * Keeps the process-wide display generation counter and a UI-thread queue of tasks held back until
 * the painting window reports a frame. framePainted() and setFramePainter(false) both hand the
 * whole queue to the main run loop as posted tasks, so none of them runs inside the paint call
 * itself.
 */
#include "platform/ui/display.h"

#include <atomic>
#include <vector>

#include "platform/base/run_loop.h"
#include "platform/base/ui_thread.h"

namespace ui {
namespace {
std::atomic<std::uint64_t> generation{1};

// UI thread only.
struct AfterPaint {
    bool painter = false;
    std::vector<std::function<void()>> waiting;
};

AfterPaint& afterPaint() {
    static AfterPaint state;
    return state;
}

void postWaiting() {
    auto tasks = std::move(afterPaint().waiting);
    // A moved-from vector has unspecified contents, so it is cleared; any task queued while these
    // are being posted waits for the following frame.
    afterPaint().waiting.clear();
    for (auto& task : tasks) platform::RunLoop::main().post(std::move(task));
}
}  // namespace

std::uint64_t displayGeneration() { return generation.load(std::memory_order_relaxed); }

void setNeedsDisplay() {
    platform::assertUiThread("ui::setNeedsDisplay");
    generation.fetch_add(1, std::memory_order_relaxed);
}

void runAfterNextPaint(std::function<void()> task) {
    if (!afterPaint().painter) {
        platform::RunLoop::main().post(std::move(task));
        return;
    }
    afterPaint().waiting.push_back(std::move(task));
    // A frame is due even when nothing else changed.
    setNeedsDisplay();
}

void setFramePainter(bool present) {
    afterPaint().painter = present;
    if (!present) postWaiting();
}

void framePainted() { postWaiting(); }

}  // namespace ui
