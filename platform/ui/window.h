#pragma once
// The application window: the root of the view tree on the screen. It holds
// the root view controller's view, and above everything the alert layer
// (alerts and their dimmed background). The shell and the driver send
// touches to it in window coordinates.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/view.h"

namespace ui {

enum class StatusBarStyle { Default, LightContent };

namespace detail {
class GestureSession;
}

// While the application ignores interaction events (counted: every begin
// needs its end), no new touch sequence starts in any window; a sequence
// already under way goes on.
void beginIgnoringInteractionEvents();
void endIgnoringInteractionEvents();
bool isIgnoringInteractionEvents();

class Window : public View {
public:
    // A window with the main screen's bounds unless given a frame.
    Window();
    explicit Window(Rect frame);
    ~Window() override;
    std::string className() const override { return "Window"; }
    Window* asWindow() override { return this; }

    // The key window: the one alerts, popovers and the driver use.
    static std::shared_ptr<Window> keyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // Replaces the root: the old root's view leaves the window (disappear
    // calls), the new one's view fills the window (appear calls).
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // The top layer that alerts are put into; kept above every other subview.
    std::shared_ptr<View> alertLayer();

    // A touch in window coordinates. The view hit on Began gets the whole
    // touch sequence, after the gesture recognizers of it and its ancestors
    // have seen each touch (a recognizer that recognizes may cut the view
    // off). Answers the view that was hit on Began (nullptr: none).
    // `finger` tells fingers apart: a further finger goes to the view that
    // the first one is on when that view takes multiple touches and the
    // finger lands on it or inside it (past the recognizers); otherwise it
    // is ignored.
    std::shared_ptr<View> sendTouch(TouchPhase phase, Point location, int finger = 0);
    // A turn of the wheel (input.h): the view under the pointer takes it,
    // or else the nearest view around it that does (View::wheelTurned):
    // scroll views scroll, a picker's wheel turns, the map zooms. Answers
    // whether something took it. The phone window and the driver both come
    // here.
    bool sendWheel(const WheelTurn& turn);
    // The same turn given in points (positive: towards the content's end).
    bool sendWheel(Point location, Point delta);

    // A key pressed (input.h), as the phone window and the driver hand it
    // on: Tab and Shift+Tab move the keyboard focus to the next or previous
    // text field in screen order (see focusOrder); Return and BackSpace go to
    // the text being edited; Escape ends editing; any other key goes, unless
    // a text is being edited (its characters then come as text), to the top
    // view on screen that takes it (View::keyPressed). Answers whether
    // something took the key.
    bool sendKey(const KeyStroke& key);
    // Text typed or pasted: to the text being edited. Answers whether
    // something is being edited.
    bool sendText(const std::string& utf8);
    // The text fields that Tab visits, in screen order: top to bottom, then
    // left to right, by their frames in the window. Only fields a person can
    // reach count: shown (they and every view around them), taking touches,
    // enabled, and within the screen (see the source for what that means
    // under the keyboard's lift). While an alert is up, only its own.
    std::vector<std::shared_ptr<View>> focusOrder();
    // The view a touch at `location` would go to now.
    std::shared_ptr<View> hitTestWindow(Point location) { return hitTest(location); }

    static StatusBarStyle statusBarStyle();
    static void setStatusBarStyle(StatusBarStyle style);

    void didAddSubview(View* view) override;
    void layoutSubviews() override;

private:
    // The alert layer while an alert is up, else the window.
    std::shared_ptr<View> keyRoot();
    // Tab: the focus to the next (1) or previous (-1) field of focusOrder.
    bool moveFocus(int step);

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<View> alertLayer_;
    std::shared_ptr<View> touchTarget_;
    std::shared_ptr<detail::GestureSession> gestures_;
    // Fingers other than the one of touchTarget_ (multiple-touch views only).
    std::map<int, std::shared_ptr<View>> moreTouches_;
    int touchFinger_ = 0;
};

}  // namespace ui
