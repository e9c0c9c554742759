/*
 * Drives the UI from tests and scripts by walking the window's view tree, sending synthetic
 * touches, keys, wheel turns and text, running scripts inside an on-screen web page, and moving
 * the main run loop's time forward. Every query and action first calls layoutIfNeeded so frames
 * are current, then walks the tree and keeps only views that onScreen accepts. Actions report
 * through DriverResult: success, or failure with a readable reason built with describe. The only
 * state is window_; when it is null, each call looks up the key window again. dump serializes the
 * whole tree to JSON, on-screen or not.
 */
#include "platform/driver/driver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/run_loop.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/base/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/control.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "platform/ui/page_content.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace ui {
namespace {

using Json = nlohmann::ordered_json;

// A wheel step of the driver turns at most this many notches.
constexpr double kMostNotches = 1000;

// Colours become an [r, g, b, a] array.
Json colorJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

// Rects become [x, y, width, height], in the coordinates of whatever rect is passed (dumpView
// passes window coordinates).
Json rectJson(const Rect& r) { return Json::array({r.x(), r.y(), r.width(), r.height()}); }

// The name key is written only for a non-empty name, so a font with no name gives just size and
// bold.
Json fontJson(const Font& f) {
    Json j;
    j["size"] = f.size;
    j["bold"] = f.bold;
    if (!f.name.empty()) j["name"] = f.name;
    return j;
}

// The view must be visible and in this very window, and its frame must overlap the window's
// bounds. Edges count as inclusive: a frame from x = -50 with width 50 has maxX 0, which equals
// the window's minX 0, so it still passes. A frame is rejected for size only when both its width
// and its height are zero or less.
bool onScreen(const View& v, const Window& w) {
    if (!v.isVisibleInWindow() || v.window() != &w) return false;
    Rect f = v.frameInWindow();
    Rect b = w.bounds();
    // A line (a separator) has no area but is on screen all the same.
    return f.maxX() >= b.minX() && f.minX() <= b.maxX() && f.maxY() >= b.minY() && f.minY() <= b.maxY() &&
           !(f.width() <= 0 && f.height() <= 0);
}

// Pre-order walk: a view is visited before its subviews, and subviews in the order subviews()
// returns them, so the last match in a walk is the last in that order. The subviews vector is
// copied before the loop, so a visitor that adds or removes subviews does not disturb the
// iteration.
void walk(const std::shared_ptr<View>& v, const std::function<void(const std::shared_ptr<View>&)>& visit) {
    visit(v);
    for (const auto& sub : std::vector<std::shared_ptr<View>>(v->subviews())) walk(sub, visit);
}

// Class fields come from a chain of dynamic_casts that stops at the first match, so the order of
// the branches decides which fields a view gets. Common fields are written only when they differ
// from their defaults (clear background, no border, no corner radius, shown, alpha 1, tag 0),
// which keeps dumps short. Children are dumped recursively without the on-screen filter, so hidden
// and off-screen views appear too.
Json dumpView(const View& v) {
    Json j;
    j["class"] = v.className();
    j["frame"] = rectJson(v.frameInWindow());
    if (auto* label = dynamic_cast<const Label*>(&v)) {
        j["text"] = label->text();
        j["textColor"] = colorJson(label->textColor());
        j["font"] = fontJson(label->font());
    } else if (auto* button = dynamic_cast<const Button*>(&v)) {
        j["title"] = button->currentTitle();
        if (!button->currentImage().empty()) j["image"] = button->currentImage().name;
        if (!button->currentBackgroundImage().empty()) j["backgroundImage"] = button->currentBackgroundImage().name;
        if (!button->isEnabled()) j["enabled"] = false;
        if (button->isSelected()) j["selected"] = true;
    } else if (auto* field = dynamic_cast<const TextField*>(&v)) {
        j["text"] = field->displayText();
        if (!field->placeholder().empty()) j["placeholder"] = field->placeholder();
        j["textColor"] = colorJson(field->textColor());
        j["font"] = fontJson(field->font());
        if (field->isSecureTextEntry()) j["secure"] = true;
    } else if (auto* textView = dynamic_cast<const TextView*>(&v)) {
        j["text"] = textView->text();
        j["textColor"] = colorJson(textView->textColor());
        j["font"] = fontJson(textView->font());
    } else if (auto* image = dynamic_cast<const ImageView*>(&v)) {
        if (!image->currentImage().empty()) j["image"] = image->currentImage().name;
    } else if (auto* dots = dynamic_cast<const PageControl*>(&v)) {
        j["pages"] = dots->numberOfPages();
        j["currentPage"] = dots->currentPage();
    } else if (auto* scroll = dynamic_cast<const ScrollView*>(&v)) {
        j["contentOffset"] = Json::array({scroll->contentOffset().x, scroll->contentOffset().y});
        j["contentSize"] = Json::array({scroll->contentSize().width, scroll->contentSize().height});
    }
    if (!v.backgroundColor().isClear()) j["background"] = colorJson(v.backgroundColor());
    if (v.borderWidth() > 0) {
        j["border"] = v.borderWidth();
        j["borderColor"] = colorJson(v.borderColor());
    }
    if (v.cornerRadius() > 0) j["cornerRadius"] = v.cornerRadius();
    if (v.isHidden()) j["hidden"] = true;
    if (v.alpha() != 1.0) j["alpha"] = v.alpha();
    if (v.tag() != 0) j["tag"] = v.tag();
    if (!v.subviews().empty()) {
        Json children = Json::array();
        for (const auto& sub : v.subviews()) children.push_back(dumpView(*sub));
        j["children"] = std::move(children);
    }
    return j;
}

// Gives a one-line label for failure messages: the class name, the visible text in quotes if there
// is any, and the tag if it is non-zero. For example, a view whose className is "Button", titled
// OK with tag 3, gives Button "OK" #3.
std::string describe(const View& v) {
    std::string text = Driver::visibleText(v);
    std::string out = v.className();
    if (!text.empty()) out += " \"" + text + "\"";
    if (v.tag() != 0) out += " #" + std::to_string(v.tag());
    return out;
}

}  // namespace

Driver::Driver(std::shared_ptr<Window> window) : window_(std::move(window)) {}

// When no window was given, the key window is looked up on each call, so it may be null, or a
// different window on a later call.
std::shared_ptr<Window> Driver::window() const { return window_ ? window_ : Window::keyWindow(); }

// The cast order matters for a view that is more than one of these classes. A text field with no
// text shows its placeholder, even in secure entry. A secure field that holds text gives an empty
// string, so its contents can never be matched or dumped as text.
std::string Driver::visibleText(const View& v) {
    if (auto* label = dynamic_cast<const Label*>(&v)) return label->text();
    if (auto* button = dynamic_cast<const Button*>(&v)) return button->currentTitle();
    if (auto* field = dynamic_cast<const TextField*>(&v)) {
        if (field->text().empty()) return field->placeholder();
        return field->isSecureTextEntry() ? std::string{} : field->text();
    }
    if (auto* textView = dynamic_cast<const TextView*>(&v)) return textView->text();
    return {};
}

// Empty text returns nothing at once; otherwise an exact match would pick up every view without
// text, and a partial match would pick up every view. Matches come back in walk order.
std::vector<std::shared_ptr<View>> Driver::findByText(const std::string& text, bool partial) const {
    std::vector<std::shared_ptr<View>> out;
    auto w = window();
    if (!w || text.empty()) return out;
    w->layoutIfNeeded();
    walk(w, [&](const std::shared_ptr<View>& v) {
        std::string shown = visibleText(*v);
        bool match = partial ? shown.find(text) != std::string::npos : shown == text;
        if (match && onScreen(*v, *w)) out.push_back(v);
    });
    return out;
}

// Takes the last match in walk order, which the header describes as the topmost one.
std::shared_ptr<View> Driver::viewWithText(const std::string& text) const {
    auto found = findByText(text);
    return found.empty() ? nullptr : found.back();
}

// Each later match overwrites found, so the last tagged view in walk order wins. Tag 0 is compared
// like any other tag.
std::shared_ptr<View> Driver::viewWithTag(int tag) const {
    auto w = window();
    if (!w) return nullptr;
    w->layoutIfNeeded();
    std::shared_ptr<View> found;
    walk(w, [&](const std::shared_ptr<View>& v) {
        if (v->tag() == tag && onScreen(*v, *w)) found = v;
    });
    return found;
}

// isKindOfClass accepts the named class and its subclasses.
std::vector<std::shared_ptr<View>> Driver::findByClass(const std::string& name) const {
    std::vector<std::shared_ptr<View>> out;
    auto w = window();
    if (!w) return out;
    w->layoutIfNeeded();
    walk(w, [&](const std::shared_ptr<View>& v) {
        if (v->isKindOfClass(name) && onScreen(*v, *w)) out.push_back(v);
    });
    return out;
}

// Uses a partial match, so "Save" is found inside "Save changes".
bool Driver::showsText(const std::string& text) const { return !findByText(text, true).empty(); }

std::vector<std::string> Driver::allText() const {
    std::vector<std::string> out;
    auto w = window();
    if (!w) return out;
    w->layoutIfNeeded();
    walk(w, [&](const std::shared_ptr<View>& v) {
        std::string shown = visibleText(*v);
        if (!shown.empty() && onScreen(*v, *w)) out.push_back(shown);
    });
    return out;
}

// Shared by tap and touchDown; lift chooses whether the touch ends with Ended or with Cancelled.
// The touch goes through the window's hit test, as a finger's would, so a view covered by another
// view fails rather than receiving the touch.
DriverResult Driver::touch(const std::shared_ptr<View>& view, bool lift) {
    auto w = window();
    if (!w) return DriverResult::failure("no window");
    if (!view) return DriverResult::failure("no such view");
    w->layoutIfNeeded();
    if (!onScreen(*view, *w)) return DriverResult::failure(describe(*view) + " is not on screen");
    Rect f = view->frameInWindow();
    Rect b = w->bounds();
    // The centre of the part that lies within the window.
    double x0 = std::max(f.minX(), b.minX()), x1 = std::min(f.maxX(), b.maxX());
    double y0 = std::max(f.minY(), b.minY()), y1 = std::min(f.maxY(), b.maxY());
    Point at{(x0 + x1) / 2, (y0 + y1) / 2};
    auto hit = w->hitTestWindow(at);
    if (!hit) return DriverResult::failure(describe(*view) + " takes no touches");
    // The touch counts as reaching the view when the hit view is the view itself, is inside it
    // (such as a label inside it), or contains it.
    bool reaches = hit == view || hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get());
    if (!reaches) return DriverResult::failure(describe(*view) + " is covered by " + describe(*hit));
    // A disabled control under the finger still gets a full touch down and up, as a real finger
    // would give it, but the step is reported as a failure so the script stops there.
    if (auto* control = dynamic_cast<Control*>(hit.get()); control && !control->isEnabled()) {
        w->sendTouch(TouchPhase::Began, at);
        w->sendTouch(TouchPhase::Ended, at);
        return DriverResult::failure(describe(*hit) + " is disabled");
    }
    w->sendTouch(TouchPhase::Began, at);
    w->sendTouch(lift ? TouchPhase::Ended : TouchPhase::Cancelled, at);
    return DriverResult::success();
}

DriverResult Driver::tap(const std::shared_ptr<View>& view) { return touch(view, true); }

DriverResult Driver::tapText(const std::string& text) {
    auto v = viewWithText(text);
    if (!v) return DriverResult::failure("no text \"" + text + "\" on screen");
    return tap(v);
}

DriverResult Driver::tapTag(int tag) {
    auto v = viewWithTag(tag);
    if (!v) return DriverResult::failure("no view #" + std::to_string(tag) + " on screen");
    return tap(v);
}

// Sends the touch at the raw point, with no on-screen or cover check. Ended is sent only when the
// Began touch found a view.
DriverResult Driver::tapAt(Point p) {
    auto w = window();
    if (!w) return DriverResult::failure("no window");
    w->layoutIfNeeded();
    auto hit = w->sendTouch(TouchPhase::Began, p);
    if (!hit) return DriverResult::failure("nothing takes a touch there");
    w->sendTouch(TouchPhase::Ended, p);
    return DriverResult::success();
}

DriverResult Driver::touchDown(const std::shared_ptr<View>& view) { return touch(view, false); }

DriverResult Driver::touchDownText(const std::string& text) {
    auto v = viewWithText(text);
    if (!v) return DriverResult::failure("no text \"" + text + "\" on screen");
    return touchDown(v);
}

// Watch is shared through a shared_ptr, so the watchdog thread keeps it alive for as long as it
// runs. At the deadline the watchdog sets expired and posts an empty task; the task only wakes the
// loop so that runUntil checks its predicate again. done() is asked once more after the loop, so
// the answer reflects the state at the moment of return.
bool Driver::runLoopUntil(const std::function<bool()>& done, double realSeconds) {
    struct Watch {
        std::mutex mutex;
        std::condition_variable cv;
        bool finished = false;
        std::atomic<bool> expired{false};
    };
    auto watch = std::make_shared<Watch>();
    std::thread watchdog([watch, realSeconds] {
        std::unique_lock lock(watch->mutex);
        if (!watch->cv.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return watch->finished; })) {
            watch->expired = true;
            platform::RunLoop::main().post([] {});
        }
    });
    platform::RunLoop::main().runUntil([&] { return done() || watch->expired.load(); });
    bool ok = done();
    {
        std::lock_guard lock(watch->mutex);
        watch->finished = true;
    }
    watch->cv.notify_all();
    watchdog.join();
    return ok;
}

// Skips the hit-test cover check that tap makes; it only requires the view to be visible in the
// window.
DriverResult Driver::pinch(const std::shared_ptr<View>& view, double fromDistance, double toDistance, int steps) {
    auto w = window();
    if (!w) return DriverResult::failure("no window");
    if (!view || !view->isVisibleInWindow()) return DriverResult::failure("the view is not on screen");
    w->layoutIfNeeded();
    Point c = view->frameInWindow().center();
    // Fingers sit on the horizontal line through the centre, distance / 2 to each side: finger 0
    // on the left, finger 1 on the right. For example, with centre (100, 200) and distance 40 they
    // sit at (80, 200) and (120, 200).
    auto at = [c](double distance, int side) { return Point{c.x + side * distance / 2, c.y}; };
    if (!w->sendTouch(TouchPhase::Began, at(fromDistance, -1), 0)) {
        return DriverResult::failure("nothing takes a touch there");
    }
    if (!w->sendTouch(TouchPhase::Began, at(fromDistance, 1), 1)) {
        // If the second finger is refused, the first is cancelled, so no touch is left down.
        w->sendTouch(TouchPhase::Cancelled, at(fromDistance, -1), 0);
        return DriverResult::failure("the view does not take a second finger");
    }
    steps = std::max(1, steps);
    double d = fromDistance;
    for (int i = 1; i <= steps; ++i) {
        // Distances are interpolated linearly. For example, from 100 to 200 in 4 steps gives 125,
        // 150, 175 and 200, and the fingers are lifted at the last distance.
        d = fromDistance + (toDistance - fromDistance) * i / steps;
        w->sendTouch(TouchPhase::Moved, at(d, -1), 0);
        w->sendTouch(TouchPhase::Moved, at(d, 1), 1);
    }
    w->sendTouch(TouchPhase::Ended, at(d, 1), 1);
    w->sendTouch(TouchPhase::Ended, at(d, -1), 0);
    return DriverResult::success();
}

DriverResult Driver::twoFingerTap(const std::shared_ptr<View>& view) {
    auto w = window();
    if (!w) return DriverResult::failure("no window");
    if (!view || !view->isVisibleInWindow()) return DriverResult::failure("the view is not on screen");
    w->layoutIfNeeded();
    Point c = view->frameInWindow().center();
    // The two fingers are 30 points apart, 15 to each side of the centre.
    Point a{c.x - 15, c.y}, b{c.x + 15, c.y};
    if (!w->sendTouch(TouchPhase::Began, a, 0)) return DriverResult::failure("nothing takes a touch there");
    if (!w->sendTouch(TouchPhase::Began, b, 1)) {
        w->sendTouch(TouchPhase::Cancelled, a, 0);
        return DriverResult::failure("the view does not take a second finger");
    }
    w->sendTouch(TouchPhase::Ended, b, 1);
    w->sendTouch(TouchPhase::Ended, a, 0);
    return DriverResult::success();
}

// Sends no cover check, only a Began at from that must be taken by some view. With seconds > 0,
// time moves on by seconds / steps before each move; 10 steps over 1 second means 0.1 s per move.
// The last move is at t = 1, which is the to point, where the touch then ends.
DriverResult Driver::drag(Point from, Point to, int steps, double seconds) {
    auto w = window();
    if (!w) return DriverResult::failure("no window");
    w->layoutIfNeeded();
    if (!w->sendTouch(TouchPhase::Began, from)) return DriverResult::failure("nothing takes a touch there");
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        if (seconds > 0) advance(seconds / steps);
        w->sendTouch(TouchPhase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    w->sendTouch(TouchPhase::Ended, to);
    return DriverResult::success();
}

DriverResult Driver::key(const std::string& name) {
    auto press = keyStrokeNamed(name);
    if (!press) return DriverResult::failure("no key is named \"" + name + "\"");
    return key(*press);
}

// Sends the key first, then the text it types.
DriverResult Driver::key(const KeyStroke& press) {
    auto w = window();
    if (!w) return DriverResult::failure("no window");
    w->layoutIfNeeded();
    bool taken = w->sendKey(press);
    std::string text = typedText(press);
    // sendText is written before || so that it always runs; with taken first, a key the window
    // already took would short-circuit and its text would never be sent.
    if (!text.empty()) taken = w->sendText(text) || taken;
    if (!taken) return DriverResult::failure("nothing took the key " + keyName(press));
    return DriverResult::success();
}

// Non-finite counts and counts above kMostNotches are refused before anything is sent. Zero
// notches sends nothing, so it fails as not taken.
DriverResult Driver::wheel(Point at, double notches) {
    auto w = window();
    if (!w) return DriverResult::failure("no window");
    if (!std::isfinite(notches) || std::fabs(notches) > kMostNotches)
        return DriverResult::failure("the wheel turns at most " + std::to_string(int(kMostNotches)) + " notches");
    double step = notches < 0 ? -1 : 1;
    bool taken = false;
    // Sends one notch per pass, with the fraction last; 2.5 sends 1, 1 and then 0.5. Layout runs
    // before each notch, because scrolling from the previous notch can move views. sendWheel comes
    // before || so that every notch is sent, even after an earlier one was taken.
    for (double left = std::fabs(notches); left > 0; left -= 1) {
        w->layoutIfNeeded();
        taken = w->sendWheel(WheelTurn{at, {0, step * std::min(1.0, left)}}) || taken;
    }
    if (!taken) return DriverResult::failure("nothing under the pointer took the wheel");
    return DriverResult::success();
}

// Characters are gathered into runs and inserted run by run; each line break inserts the pending
// run and then presses return.
DriverResult Driver::type(const std::string& text) {
    auto responder = firstResponder();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!input) return DriverResult::failure("nothing takes typing (no text field is being edited)");
    // Line breaks are the return key; the rest goes in as typed.
    std::string run;
    for (char c : text) {
        if (c == '\n') {
            if (!run.empty()) input->insertText(run);
            run.clear();
            input->returnKey();
            // Return can move the focus or end editing, so the responder is looked up again. When
            // nothing is left to type into, the rest of the text is dropped and the call still
            // succeeds. For example, with "ab\ncd", "ab" goes into the first field and "cd" goes
            // into whichever input holds the focus after return.
            responder = firstResponder();
            input = dynamic_cast<TextInput*>(responder.get());
            if (!input) return DriverResult::success();
        } else {
            run.push_back(c);
        }
    }
    if (!run.empty()) input->insertText(run);
    return DriverResult::success();
}

DriverResult Driver::deleteBackward() {
    auto responder = firstResponder();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!input) return DriverResult::failure("nothing takes typing (no text field is being edited)");
    input->deleteBackward();
    return DriverResult::success();
}

DriverResult Driver::pressReturn() {
    auto responder = firstResponder();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!input) return DriverResult::failure("nothing takes typing (no text field is being edited)");
    input->returnKey();
    return DriverResult::success();
}

namespace {
// Seconds allowed for a page load and for each script in pageTap and pageText.
constexpr double kPageTimeout = 20;

// Produces a JSON string literal (quoted and escaped) that scripts use as a string value, so the
// target text is never read as script code. Invalid UTF-8 is replaced rather than throwing.
std::string jsString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

// Last PageContent on screen in walk order.
std::shared_ptr<View> Driver::pageView() const {
    auto w = window();
    if (!w) return nullptr;
    w->layoutIfNeeded();
    std::shared_ptr<View> found;
    walk(w, [&](const std::shared_ptr<View>& v) {
        if (dynamic_cast<PageContent*>(v.get()) && onScreen(*v, *w)) found = v;
    });
    return found;
}

DriverResult Driver::pageTap(const std::string& target, bool bySelector) {
    auto view = pageView();
    auto* page = dynamic_cast<PageContent*>(view.get());
    if (!page) return DriverResult::failure("no web page on screen");
    if (!page->waitForPageLoad(kPageTimeout)) return DriverResult::failure("the page did not load");
    // The element's centre in the page's viewport, after scrolling it in.
    std::string find = bySelector ? "document.querySelector(" + jsString(target) + ")"
                                  : "(function(t){var best=null;document.querySelectorAll('body *').forEach(function(e){"
                                    "var s=(e.tagName=='INPUT'?e.value:e.innerText)||'';"
                                    "if(s.trim()==t&&e.getClientRects().length)best=e;});return best;})(" +
                                        jsString(target) + ")";
    // The script answers 'none', or a JSON pair [x, y] giving the element's centre after it has
    // been scrolled to the middle of the viewport.
    std::string script = "(function(){var e=" + find +
                         ";if(!e)return 'none';e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                         "return JSON.stringify([r.left+r.width/2,r.top+r.height/2]);})()";
    std::string error;
    auto value = page->runPageScript(script, kPageTimeout, &error);
    std::string what = bySelector ? "element " + target : "text \"" + target + "\"";
    if (!value) return DriverResult::failure("page: " + error);
    if (*value == "none") return DriverResult::failure("no " + what + " in the page");
    // Parsing without exceptions turns bad output into a discarded value, which the is_array check
    // below then rejects.
    auto point = nlohmann::json::parse(*value, nullptr, false);
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
        return DriverResult::failure("page: no position for " + what);
    // The point is mapped from the view's coordinates into the window. It must lie inside the
    // view's frame, and the hit test must land on the page view or inside it, before a touch is
    // sent.
    Point at = view->convertPointToWindow({point[0].get<double>(), point[1].get<double>()});
    auto w = window();
    if (!view->frameInWindow().contains(at)) return DriverResult::failure(what + " is outside the page's view");
    auto hit = w->hitTestWindow(at);
    if (hit != view && !(hit && hit->isDescendantOf(view.get())))
        return DriverResult::failure(what + " is covered by " + (hit ? describe(*hit) : std::string("nothing")));
    w->sendTouch(TouchPhase::Began, at);
    w->sendTouch(TouchPhase::Ended, at);
    return DriverResult::success();
}

DriverResult Driver::pageType(const std::string& selector, const std::string& text) {
    // A failed tap is returned unchanged, with its own reason.
    if (auto tapped = pageTap(selector, true); !tapped) return tapped;
    // The page takes the focus on its own time; typing waits for it.
    if (auto focused = pageWait("document.activeElement === document.querySelector(" + jsString(selector) + ")", 10);
        !focused)
        return DriverResult::failure("page type: the element " + selector + " took no focus");
    return type(text);
}

// The do-while tries at least once, even for zero seconds. Each try waits for the load within the
// time left, then evaluates the condition with !! so the script answers "true" or "false". The
// script gets at least 0.05 s even near the deadline.
DriverResult Driver::pageWait(const std::string& condition, double seconds) {
    auto view = pageView();
    auto* page = dynamic_cast<PageContent*>(view.get());
    if (!page) return DriverResult::failure("no web page on screen");
    using Steady = std::chrono::steady_clock;
    auto end = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
    std::string last;
    do {
        double left = std::chrono::duration<double>(end - Steady::now()).count();
        if (page->waitForPageLoad(std::max(0.0, left))) {
            std::string error;
            auto value = page->runPageScript("!!(" + condition + ")", std::max(0.05, left), &error);
            if (value && *value == "true") return DriverResult::success();
            // last keeps the latest script error for the failure message and is cleared when the
            // script ran but answered something other than "true".
            last = value ? std::string() : error;
        }
        // Let the page and the loop run a little before asking again.
        platform::RunLoop::main().runUntilIdle();
        platform::RunLoop::main().waitAtMost(std::chrono::milliseconds(20));
    } while (Steady::now() < end);
    return DriverResult::failure("page: \"" + condition + "\" not true in time" + (last.empty() ? "" : " (" + last + ")"));
}

// Checks after running ready work and before the deadline test, so zero seconds still checks once.
DriverResult Driver::waitForText(const std::string& text, double seconds) {
    using Steady = std::chrono::steady_clock;
    auto& loop = platform::RunLoop::main();
    auto start = Steady::now();
    auto end = start + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
    auto last = start;
    for (;;) {
        loop.runUntilIdle();
        if (showsText(text)) return DriverResult::success();
        auto now = Steady::now();
        if (now >= end) return DriverResult::failure("\"" + text + "\" did not show in time");
        auto clock = loop.clock();
        // On the manual clock, the loop's clock is moved on by the real time since the previous
        // pass. Passes about 20 ms apart therefore move it about 20 ms each, and timers keep pace
        // with real time.
        if (clock && clock->isManual()) loop.advance(std::chrono::duration_cast<platform::Duration>(now - last));
        last = now;
        loop.waitAtMost(std::chrono::milliseconds(20));
    }
}

// Returns an empty string when there is no page, the load does not end in time, or the script
// fails.
std::string Driver::pageText() {
    auto* page = dynamic_cast<PageContent*>(pageView().get());
    if (!page || !page->waitForPageLoad(kPageTimeout)) return {};
    std::string error;
    auto value = page->runPageScript("document.body ? document.body.innerText : ''", kPageTimeout, &error);
    return value ? *value : std::string();
}

// Negative seconds count as zero. On the manual clock, time jumps forward and then the work that
// became ready runs. Otherwise the loop runs in real time until now + secs, with a predicate that
// never ends it early.
void Driver::advance(double secs) {
    auto& loop = platform::RunLoop::main();
    if (secs < 0) secs = 0;
    auto clock = loop.clock();
    if (clock && clock->isManual()) {
        loop.advance(platform::seconds(secs));
        loop.runUntilIdle();
    } else {
        loop.runUntil([] { return false; }, loop.now() + platform::seconds(secs));
    }
}

void Driver::idle() { platform::RunLoop::main().runUntilIdle(); }

// With no window this returns a null JSON value. The alert's tag is written only when it is
// non-zero, and the first responder appears as its describe label.
nlohmann::ordered_json Driver::dump() const {
    Json out;
    auto w = window();
    if (!w) return out;
    w->layoutIfNeeded();
    out["screen"] = Json::array({w->bounds().width(), w->bounds().height()});
    out["window"] = dumpView(*w);
    if (auto alert = AlertView::topAlert()) {
        Json a;
        a["title"] = alert->title();
        a["message"] = alert->message();
        Json buttons = Json::array();
        for (int i = 0; i < alert->numberOfButtons(); ++i) buttons.push_back(alert->buttonTitleAtIndex(i));
        a["buttons"] = buttons;
        if (alert->tag() != 0) a["tag"] = alert->tag();
        out["alert"] = a;
    }
    if (auto responder = firstResponder()) out["firstResponder"] = describe(*responder);
    return out;
}

// Indented by two spaces, with invalid UTF-8 replaced rather than throwing.
std::string Driver::dumpText() const {
    return dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Truncates any existing file. Returns false when the file cannot be opened or when the stream has
// failed after writing.
bool Driver::dumpToFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << dumpText() << '\n';
    return static_cast<bool>(out);
}

}  // namespace ui
