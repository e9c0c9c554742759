#pragma once
// Shows a ui::Window in the phone window: input becomes touches on the
// hit-tested view and text for the first responder, and the window repaints
// when the UI model's display generation changed since it last drew.

#include <functional>
#include <memory>
#include <string>

#include "platform/shell/phone_window.h"

namespace ui {
class Window;
}

namespace shell {

// Sends window input into the UI model: mouse to touches, typed and pasted
// text to the first responder, backspace, return, tab (the next text field)
// and escape (ends editing), the wheel to the scroll view under the pointer.
class UiInput final : public InputSink {
public:
    explicit UiInput(std::shared_ptr<ui::Window> window, std::function<void()> onClose = {});

    void touchDown(double x, double y) override;
    void touchMoved(double x, double y) override;
    void touchUp(double x, double y) override;
    void text(const std::string& utf8) override;
    void key(Key key) override;
    void wheel(double x, double y, double dx, double dy) override;
    void closed() override;

private:
    std::shared_ptr<ui::Window> window_;
    std::function<void()> onClose_;
};

class UiWindow {
public:
    // Opens a phone window of `options` showing `window` and installs it as
    // the run loop's event source; nullptr (with the reason) when no window
    // can be opened. Closing the window quits the run loop.
    static std::unique_ptr<UiWindow> open(std::shared_ptr<ui::Window> window, const WindowOptions& options,
                                          std::string* error = nullptr);
    ~UiWindow();

    PhoneWindow& phoneWindow() { return *phone_; }
    // Runs the UI loop until the window is closed or the loop is told to quit.
    void run();

private:
    UiWindow() = default;
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<UiInput> input_;
    std::unique_ptr<PhoneWindow> phone_;
    std::uint64_t drawn_ = ~std::uint64_t{0};
};

}  // namespace shell
