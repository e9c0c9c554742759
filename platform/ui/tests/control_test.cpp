/*
 * Tests button touch events and per-state values, text field focus and delegate order, a UTF-8
 * backspace helper, and text view scrolling. Touches go through window->sendTouch with points in
 * window coordinates, which returns the hit view and delivers the phases to it. The fixtures log
 * control events or delegate calls as strings, so whole sequences compare at once. Focus is read
 * with firstResponder() and moved by taps, becomeFirstResponder and endEditing. The text view
 * tests select the approximate measurer, so heights follow from character counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/ui/control.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

class ControlTest : public ::testing::Test {
protected:
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    // The frame covers x 100 to 180 and y 100 to 140, so (120,110) is inside the button and
    // (10,10) is outside it.
    std::shared_ptr<Button> button = make<Button>(Rect{100, 100, 80, 40});
    std::vector<std::string> events;

    void SetUp() override {
        window->addSubview(button);
        button->addAction(TouchDown, [this](Control&) { events.push_back("down"); });
        button->addAction(TouchUpInside, [this](Control&) { events.push_back("up-inside"); });
        button->addAction(TouchUpOutside, [this](Control&) { events.push_back("up-outside"); });
    }
};

TEST_F(ControlTest, TouchDownAndTouchUpInsideAreSeparateEvents) {
    window->sendTouch(TouchPhase::Began, {120, 110});
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(button->isHighlighted());
    // The lift lands a point away from the touch but still inside, so it counts as TouchUpInside.
    window->sendTouch(TouchPhase::Ended, {121, 111});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTest, LiftingTheFingerOutsideIsNotATap) {
    window->sendTouch(TouchPhase::Began, {120, 110});
    // Moving outside clears the highlight before the lift, and lifting there fires TouchUpOutside
    // instead of a tap.
    window->sendTouch(TouchPhase::Moved, {10, 10});
    EXPECT_FALSE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {10, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-outside"}));
}

TEST_F(ControlTest, ADisabledButtonSwallowsTheTouchWithoutEvents) {
    button->setEnabled(false);
    // sendTouch returns the hit view: a disabled button is still hit and takes the touch, but
    // fires no events.
    auto hit = window->sendTouch(TouchPhase::Began, {120, 110});
    window->sendTouch(TouchPhase::Ended, {120, 110});
    EXPECT_EQ(hit, button);
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlTest, RemovedActionsNoLongerRun) {
    // Only the named event loses its actions; the TouchUpInside action stays.
    button->removeAllActions(TouchDown);
    EXPECT_FALSE(button->hasActions(TouchDown));
    EXPECT_TRUE(button->hasActions(TouchUpInside));
    window->sendTouch(TouchPhase::Began, {120, 110});
    window->sendTouch(TouchPhase::Ended, {120, 110});
    EXPECT_EQ(events, (std::vector<std::string>{"up-inside"}));
}

TEST_F(ControlTest, AnActionMayRemoveItsOwnButton) {
    // The action detaches the button and drops the fixture's pointer to it while the touch is
    // still being delivered.
    button->addAction(TouchUpInside, [this](Control& c) { c.removeFromSuperview(); button.reset(); });
    window->sendTouch(TouchPhase::Began, {120, 110});
    window->sendTouch(TouchPhase::Ended, {120, 110});
    EXPECT_EQ(button, nullptr);
    EXPECT_TRUE(window->subviews().empty());
}

// A value set only for Normal serves every state. The Highlighted image applies while highlighted,
// and the Disabled title colour applies while disabled, while the title falls back to Normal.
TEST(ButtonState, StateValuesFallBackToNormal) {
    auto b = make<Button>(Rect{0, 0, 35, 30});
    b->setTitle("登录");
    b->setImage(Image::named("checkbox.png"));
    b->setImage(Image::named("ico_cbxxcx_h.png"), Highlighted);
    b->setTitleColor(Color::gray(), Disabled);
    EXPECT_EQ(b->currentTitle(), "登录");
    EXPECT_EQ(b->currentImage().name, "checkbox.png");
    b->setHighlighted(true);
    EXPECT_EQ(b->currentImage().name, "ico_cbxxcx_h.png");
    EXPECT_EQ(b->imageView()->image().name, "ico_cbxxcx_h.png");
    b->setHighlighted(false);
    b->setEnabled(false);
    EXPECT_EQ(b->currentTitleColor(), Color::gray());
    EXPECT_EQ(b->currentTitle(), "登录");
    EXPECT_EQ(b->titleLabel()->text(), "登录");
    // The parts are subviews that take no touches: the button is hit.
    b->setEnabled(true);
    b->layoutIfNeeded();
    // After layout the button has three subviews, yet a point inside still hits the button itself.
    EXPECT_EQ(b->subviews().size(), 3u);
    EXPECT_EQ(b->hitTest({10, 10}), b);
}

// Records the delegate calls of text fields.
class FieldDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> calls;
    // Setting these to false makes the matching should-call refuse, so a test can check that a
    // refusal is honoured.
    bool allowBegin = true;
    bool allowEnd = true;
    bool textFieldShouldBeginEditing(TextField& f) override {
        calls.push_back("shouldBegin " + std::to_string(f.tag()));
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField& f) override { calls.push_back("didBegin " + std::to_string(f.tag())); }
    bool textFieldShouldEndEditing(TextField& f) override {
        calls.push_back("shouldEnd " + std::to_string(f.tag()));
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField& f) override { calls.push_back("didEnd " + std::to_string(f.tag())); }
    bool textFieldShouldReturn(TextField& f) override {
        calls.push_back("shouldReturn " + std::to_string(f.tag()));
        // Resigning here is what makes the return key end editing, which yields the didEnd call
        // that TypingDeletingAndReturn expects.
        f.resignFirstResponder();
        return true;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<View> form = make<View>(Rect{0, 0, 320, 480});
    std::shared_ptr<TextField> user = make<TextField>(Rect{10, 100, 200, 30});
    std::shared_ptr<TextField> password = make<TextField>(Rect{10, 150, 200, 30});
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();

    void SetUp() override {
        window->addSubview(form);
        form->addSubview(user);
        form->addSubview(password);
        user->setTag(100);
        password->setTag(101);
        user->setDelegate(delegate);
        password->setDelegate(delegate);
    }
    void tap(Point p) {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
};

TEST_F(TextFieldTest, TappingMovesTheFocusWithDelegateCallsInOrder) {
    tap({20, 110});
    EXPECT_TRUE(user->isFirstResponder());
    EXPECT_EQ(firstResponder(), user);
    tap({20, 160});
    EXPECT_TRUE(password->isFirstResponder());
    // Moving focus asks the new field first, then ends the old one with shouldEnd and didEnd, and
    // only then sends didBegin to the new one.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"shouldBegin 100", "didBegin 100", "shouldBegin 101", "shouldEnd 100",
                                        "didEnd 100", "didBegin 101"}));
}

TEST_F(TextFieldTest, RefusedBeginLeavesTheFocusAlone) {
    delegate->allowBegin = false;
    tap({20, 110});
    EXPECT_FALSE(user->isFirstResponder());
    EXPECT_EQ(firstResponder(), nullptr);
}

TEST_F(TextFieldTest, EndEditingHonoursARefusalUnlessForced) {
    ASSERT_TRUE(user->becomeFirstResponder());
    delegate->allowEnd = false;
    // A refused end returns false and keeps the focus; forcing with true resigns anyway and still
    // sends didEnd.
    EXPECT_FALSE(form->endEditing(false));
    EXPECT_TRUE(user->isFirstResponder());
    EXPECT_TRUE(form->endEditing(true));
    EXPECT_FALSE(user->isFirstResponder());
    EXPECT_EQ(delegate->calls.back(), "didEnd 100");
}

TEST_F(TextFieldTest, EndEditingOnAnUnrelatedViewKeepsTheFocus) {
    ASSERT_TRUE(user->becomeFirstResponder());
    auto elsewhere = make<View>();
    // A view that does not contain the focused field has nothing to end, so it returns true and
    // the focus stays.
    EXPECT_TRUE(elsewhere->endEditing(true));
    EXPECT_TRUE(user->isFirstResponder());
}

TEST_F(TextFieldTest, TypingDeletingAndReturn) {
    ASSERT_TRUE(user->becomeFirstResponder());
    int changes = 0;
    user->addAction(EditingChanged, [&](Control&) { ++changes; });
    // Each insert and delete sends EditingChanged once, making four. The deletes remove "a", then
    // the whole last CJK character. The newline is not kept: it goes to textFieldShouldReturn,
    // which resigns.
    user->insertText("张三");
    user->insertText("a");
    user->deleteBackward();
    user->deleteBackward();
    EXPECT_EQ(user->text(), "张");
    EXPECT_EQ(changes, 4);
    user->insertText("\n");  // the return key
    EXPECT_EQ(delegate->calls.back(), "didEnd 100");
    EXPECT_FALSE(user->isFirstResponder());
    EXPECT_EQ(user->text(), "张");
}

TEST_F(TextFieldTest, SecureEntryDrawsBulletsPerCharacter) {
    password->setSecureTextEntry(true);
    password->setText("密码ab");
    // One bullet per code point: the two CJK characters take six UTF-8 bytes but give two bullets,
    // and the stored text is unchanged.
    EXPECT_EQ(password->displayText(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(password->text(), "密码ab");
}

TEST_F(TextFieldTest, RemovingAFieldFromTheWindowDropsItsFocus) {
    ASSERT_TRUE(user->becomeFirstResponder());
    // Detaching an ancestor from the window clears the focus of the field inside it.
    form->removeFromSuperview();
    EXPECT_EQ(firstResponder(), nullptr);
}

TEST(TextEditing, RemoveLastCharacterStepsOverWholeCodePoints) {
    std::string s = "a张";
    // "张" takes three UTF-8 bytes, and one call removes all three; on an empty string the call
    // leaves it empty.
    removeLastCharacter(s);
    EXPECT_EQ(s, "a");
    removeLastCharacter(s);
    EXPECT_EQ(s, "");
    removeLastCharacter(s);
    EXPECT_EQ(s, "");
}

// Text taller than its text view scrolls. With the approximate measurer a CJK
// character is one font size wide and a line 1.2 font sizes high, so 100
// characters of size 10 in a 100-point view (90 points inside its margins)
// are 12 lines of 12 points: 144 points of text and 16 of margins.
class TextViewScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Passing nullptr selects the approximate measurer that the class comment's numbers rely
        // on. Layout is forced so the content size is computed before a test reads it.
        setTextMeasurer(nullptr);
        window->addSubview(view);
        view->setFont(Font::system(10));
        view->setEditable(false);
        window->layoutIfNeeded();
    }
    // Splits the drag into four equal moves, then advances the clock a second so any settling
    // after the lift has finished.
    void drag(Point from, Point to) {
        window->sendTouch(TouchPhase::Began, from);
        for (int i = 1; i <= 4; ++i) {
            window->sendTouch(TouchPhase::Moved, {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        }
        window->sendTouch(TouchPhase::Ended, to);
        time.advance(1.0);
    }
    static std::string characters(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "字";
        return text;
    }

    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<TextView> view = make<TextView>(Rect{10, 100, 100, 60});
};

TEST_F(TextViewScrollTest, LongTextCanBeDraggedAndWheeledToItsLastLine) {
    view->setText(characters(100));
    // 90 points inside fit 9 characters of width 10, so 100 characters need 12 lines: 144 + 16 =
    // 160. The maximum offset is 160 - 60 = 100.
    EXPECT_EQ(view->contentSize().height, 160);
    EXPECT_EQ(view->maximumContentOffset().y, 100);

    drag({50, 150}, {50, 110});
    // Dragging the finger up 40 points scrolls the text by 40.
    EXPECT_EQ(view->contentOffset().y, 40);
    drag({50, 150}, {50, 20});  // past the end: it settles on the last line
    EXPECT_EQ(view->contentOffset().y, 100);
    EXPECT_TRUE(window->sendWheel({50, 130}, {0, -30}));
    // A wheel delta of -30 moves the offset from 100 back to 70, and sendWheel returns true
    // because a view scrolled.
    EXPECT_EQ(view->contentOffset().y, 70);
    EXPECT_FALSE(view->isFirstResponder()) << "a drag is no tap";
}

TEST_F(TextViewScrollTest, ShortTextDoesNotScroll) {
    view->setText(characters(9));  // one line
    // Nine characters fill one line: 12 + 16 = 28, less than the 60-point height, so neither the
    // wheel nor a drag scrolls.
    EXPECT_EQ(view->contentSize().height, 28);
    EXPECT_FALSE(window->sendWheel({50, 130}, {0, 30}));
    drag({50, 150}, {50, 110});
    EXPECT_EQ(view->contentOffset().y, 0);
}

TEST_F(TextViewScrollTest, AWiderViewTakesFewerLinesAndTheOffsetStaysWithinThem) {
    view->setText(characters(100));
    view->setContentOffset({0, 100});
    view->setFrame({10, 100, 190, 60});  // 180 inside: 6 lines
    window->layoutIfNeeded();
    // 180 inside fits 18 characters a line, so 100 characters take 6 lines: 88 points. The maximum
    // offset drops to 28, and the old offset of 100 must come within it.
    EXPECT_EQ(view->contentSize().height, 6 * 12 + 16);
    EXPECT_LE(view->contentOffset().y, view->maximumContentOffset().y);
}

TEST_F(TextViewScrollTest, TypingKeepsTheEndInViewAndATapTakesTheKeyboard) {
    view->setEditable(true);
    window->sendTouch(TouchPhase::Began, {50, 130});
    window->sendTouch(TouchPhase::Ended, {50, 130});
    ASSERT_TRUE(view->isFirstResponder());
    for (int i = 0; i < 100; ++i) view->insertText("字");
    // After 100 characters the offset sits at the maximum of 100, keeping the end in view.
    EXPECT_EQ(view->contentOffset().y, 100);
    for (int i = 0; i < 45; ++i) view->deleteBackward();  // 55 characters: 7 lines
    // 55 characters take 7 lines of 9: 84 + 16 = 100 points, and 100 - 60 = 40.
    EXPECT_EQ(view->contentOffset().y, 7 * 12 + 16 - 60);
}

}  // namespace
}  // namespace ui
