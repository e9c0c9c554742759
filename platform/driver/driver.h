#pragma once
// Drives the UI as a person would, for tests and scripts: finds views by the
// text they show, by tag or by class; taps them as a finger (hit-tested at
// the view's centre, so a covered button cannot be tapped); types into the
// first responder; moves time on; dumps the window as JSON.
//
// Only what is on screen counts: a view is found when it and its ancestors
// are shown (not hidden, alpha 0.01 or more), it is in the window and part
// of it lies within the window's bounds.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/window.h"

namespace ui {

struct DriverResult {
    bool ok = true;
    std::string reason;  // why not, when !ok
    explicit operator bool() const { return ok; }
    static DriverResult success() { return {}; }
    static DriverResult failure(std::string why) { return {false, std::move(why)}; }
};

class Driver {
public:
    // Drives `window`, or whichever window is key at the time of each call.
    explicit Driver(std::shared_ptr<Window> window = nullptr);
    std::shared_ptr<Window> window() const;

    // The text a view shows: a label's text, a button's current title, a
    // text field's text (its placeholder when empty; nothing for secure
    // entry), a text view's text. Empty for other views.
    static std::string visibleText(const View& view);
    // Views on screen whose text equals `text`, in drawing order (the top
    // one last). With `partial`, views whose text contains it.
    std::vector<std::shared_ptr<View>> findByText(const std::string& text, bool partial = false) const;
    std::shared_ptr<View> viewWithText(const std::string& text) const;
    std::shared_ptr<View> viewWithTag(int tag) const;
    // Views on screen of class `name` or a subclass.
    std::vector<std::shared_ptr<View>> findByClass(const std::string& name) const;
    // True when some view on screen shows text containing `text`.
    bool showsText(const std::string& text) const;
    // All text on screen, in drawing order.
    std::vector<std::string> allText() const;

    // A tap (touch down and up) at the view's centre. It fails, with the
    // reason, when the view is not on screen or the touch would go to a view
    // that is neither it, inside it, nor around it (it is covered).
    DriverResult tap(const std::shared_ptr<View>& view);
    DriverResult tapText(const std::string& text);
    DriverResult tapTag(int tag);
    DriverResult tapAt(Point windowPoint);
    // Touch down only (buttons that act on touch down); the touch is then
    // cancelled, not lifted.
    DriverResult touchDown(const std::shared_ptr<View>& view);
    DriverResult touchDownText(const std::string& text);
    // A finger moving from one window point to another in `steps` moves,
    // spread evenly over `seconds` (time moves on as with advance(); 0: all
    // at one instant).
    DriverResult drag(Point from, Point to, int steps = 10, double seconds = 0);
    // Two fingers about the view's centre, side by side, `fromDistance`
    // points apart, moving to `toDistance` apart in `steps` moves, then
    // lifted. Needs a view that takes multiple touches.
    DriverResult pinch(const std::shared_ptr<View>& view, double fromDistance, double toDistance, int steps = 10);
    // Two fingers down and up together about the view's centre.
    DriverResult twoFingerTap(const std::shared_ptr<View>& view);

    // A key as the window receives it, by its name (input.h: "Tab",
    // "Shift+Tab", "Return", "Escape", "BackSpace", "+", "-", "a" ...): it
    // goes through Window::sendKey and then, for a key that types a
    // character, its text through Window::sendText, as a keyboard gives
    // both. Fails for a name it does not know and when nothing took the key
    // or its text.
    DriverResult key(const std::string& name);
    DriverResult key(const KeyStroke& key);
    // `notches` notches of the mouse wheel over a window point (positive:
    // down), through Window::sendWheel one notch at a time as a wheel gives
    // them (a part of a notch last). Fails when nothing took any of them.
    DriverResult wheel(Point at, double notches);

    // Types into the first responder; "\n" is the return key.
    DriverResult type(const std::string& text);
    DriverResult deleteBackward();
    DriverResult pressReturn();

    // Web pages (views that show one, see platform/ui/page_content.h). Each
    // finds the top page on screen, waits for its load to end and works on
    // real time (page timers do not follow the test clock).
    // Taps the page element showing exactly `text` (the innermost one), or
    // with `selector` the first element matching the CSS selector, as a
    // finger at its centre (scrolled into view first).
    DriverResult pageTap(const std::string& target, bool bySelector = false);
    // Taps the element `selector` and types `text` into it.
    DriverResult pageType(const std::string& selector, const std::string& text);
    // Waits until the script expression `condition` is true in the page.
    DriverResult pageWait(const std::string& condition, double seconds);
    // Waits up to `seconds` of real time until some view on screen shows
    // `text` (for what a page starts, such as leaving it); on the manual
    // clock the clock moves on with the real time.
    DriverResult waitForText(const std::string& text, double seconds);
    // The page's text as shown (document.body.innerText); "" without a page.
    std::string pageText();
    // The top page on screen, if any.
    std::shared_ptr<View> pageView() const;

    // Moves time on: on the manual clock, advances it (timers fire in
    // order); on the steady clock, runs the loop that long.
    void advance(double seconds);
    // Runs posted work until nothing is ready.
    void idle();
    // Runs the UI loop until `done` answers true or `realSeconds` of real
    // time have passed; answers done(). Other threads wake the loop by
    // posting to it; a watchdog thread wakes it at the deadline.
    static bool runLoopUntil(const std::function<bool()>& done, double realSeconds);

    // The window's view tree: class, frame in window coordinates, text or
    // title, image name, colours, font, hidden, alpha, tag, children; the
    // top alert with its buttons; the first responder.
    nlohmann::ordered_json dump() const;
    std::string dumpText() const;
    bool dumpToFile(const std::string& path) const;

private:
    DriverResult touch(const std::shared_ptr<View>& view, bool lift);
    std::shared_ptr<Window> window_;
};

}  // namespace ui
