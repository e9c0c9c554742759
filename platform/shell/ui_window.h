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
// text, keys and the wheel to the window's own handling (Window::sendText,
// sendKey, sendWheel), the same that the driver's keys and wheel reach.
class UiInput final : public InputSink {
public:
    explicit UiInput(std::shared_ptr<ui::Window> window, std::function<void()> onClose = {});

    void touchDown(double x, double y) override;
    void touchMoved(double x, double y) override;
    void touchUp(double x, double y) override;
    void text(const std::string& utf8) override;
    void key(const ui::KeyStroke& key) override;
    void wheel(const ui::WheelTurn& turn) override;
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
