#pragma once
// The phone window: an SDL2 window of a screen size in points at a scale,
// which becomes the UI run loop's event source. While the loop is idle it
// waits on window events (with the loop's timer deadline as the time-out),
// a post from any thread wakes it, and before it waits the window repaints
// when something changed. Mouse and keyboard input go to an InputSink in
// points, keys and the wheel as the UI model's own events (platform/ui/
// input.h); the shell's own types keep SDL out of every caller.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/canvas.h"
#include "platform/ui/input.h"

namespace shell {

struct WindowOptions {
    std::string title = "shebao";
    double width = 375;   // points
    double height = 667;  // points
    double scale = 2;     // pixels per point; 0: the largest that fits the display (see fittingScale)
    double largestScale = 2;  // the most a fitting scale may be
};

// The desktop area a window may take on the main display, in pixels: the
// display less its panels and docks.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The main display's usable area; false (with the reason) without a display.
bool usableDisplayArea(DisplayArea& area, std::string* error = nullptr);

// The largest scale, in steps of a quarter and at most `largest`, at which a
// screen of `width` x `height` points fits into `area` with room left for
// the window's frame and title bar; never below a half.
double fittingScale(double width, double height, const DisplayArea& area, double largest);

// Where a window of `width` x `height` pixels goes: centred in `area`, its
// title bar never above the area's top, nor its left edge left of it.
DisplayArea placeWindow(int width, int height, const DisplayArea& area);

// Receives the window's input, in points from the window's top left.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void touchDown(double x, double y) = 0;
    virtual void touchMoved(double x, double y) = 0;
    virtual void touchUp(double x, double y) = 0;
    // UTF-8 text from the keyboard or the input method (Chinese included), or
    // the clipboard's text on paste (ctrl+V).
    virtual void text(const std::string& utf8) = 0;
    // A key pressed: Tab, Return (the keypad's Enter too), Escape, BackSpace,
    // or a key of a printable character, with Shift and Ctrl. A character
    // key's text comes on its own, through text(). Other keys (arrows,
    // function keys) are not passed on.
    virtual void key(const ui::KeyStroke& key) = 0;
    // The mouse wheel or a touchpad turned over a point, in notches
    // (positive towards the content's end: down, right).
    virtual void wheel(const ui::WheelTurn& /*turn*/) {}
    // The window was closed.
    virtual void closed() = 0;
};

class PhoneWindow {
public:
    // Opens the window; answers nullptr (with the reason in `error`) when
    // there is no display or SDL cannot make one.
    static std::unique_ptr<PhoneWindow> open(const WindowOptions& options, std::string* error = nullptr);
    ~PhoneWindow();
    PhoneWindow(const PhoneWindow&) = delete;
    PhoneWindow& operator=(const PhoneWindow&) = delete;

    const WindowOptions& options() const { return options_; }
    // The window's size in pixels as SDL made it.
    int pixelWidth() const;
    int pixelHeight() const;
    // SDL's id of the window (for events pushed by tests).
    unsigned id() const;

    void setInputSink(InputSink* sink) { sink_ = sink; }

    // `needsDisplay` is asked before the loop waits; when it answers true
    // (or the window was exposed) the canvas is cleared to white, `paint`
    // draws into it, and the window shows the result.
    void setPainter(std::function<bool()> needsDisplay, std::function<void(render::Canvas&)> paint);
    // Paints now if needed; answers whether it painted.
    bool paintIfNeeded();
    // How many times the window painted.
    long paintCount() const { return paintCount_; }
    // The canvas last shown.
    const render::Canvas& canvas() const { return *canvas_; }

    // Makes the window the UI run loop's event source / stops it being one.
    void install();
    void uninstall();

    // Handles every window event already queued, without waiting.
    void pumpEvents();

    // The clipboard's text ("" when empty).
    static std::string clipboardText();
    static void setClipboardText(const std::string& text);

private:
    class Source;
    struct Native;
    explicit PhoneWindow(const WindowOptions& options);
    // Waits up to `timeoutMs` (negative: no limit) for one event and then
    // handles every queued one.
    void waitAndHandle(int timeoutMs);
    // The display connection's descriptor (X11), or -1.
    int connectionFd() const;
    void handle(const void* event);
    void present();

    WindowOptions options_;
    std::unique_ptr<Native> native_;
    std::unique_ptr<render::Canvas> canvas_;
    std::shared_ptr<Source> source_;
    InputSink* sink_ = nullptr;
    std::function<bool()> needsDisplay_;
    std::function<void(render::Canvas&)> paint_;
    bool exposed_ = true;
    bool mouseDown_ = false;
    long paintCount_ = 0;
};

}  // namespace shell
