// Keys and the wheel as the window hands them out: the names of keys, the
// order in which Tab visits the text fields, the keys of the text being
// edited, keys offered to the screen, and the script's key and wheel steps.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// key is nullopt for a name that must be rejected; canonical and text are then unused.
struct NameCase {
    const char* name;
    std::optional<KeyStroke> key;
    const char* canonical;  // keyName of the key read
    const char* text;       // what it types
};

// Names each case by its key in gtest failure messages.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class KeyNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNames, AreReadWrittenAndTypeTheirCharacter) {
    const NameCase& c = GetParam();
    auto key = keyStrokeNamed(c.name);
    ASSERT_EQ(key, c.key);
    if (!key) return;
    EXPECT_EQ(keyName(*key), c.canonical);
    // The canonical name must read back to the same key stroke; for example, "A" prints as
    // "Shift+a", which reads back as shifted 'a'.
    EXPECT_EQ(keyStrokeNamed(keyName(*key)), key) << "the name reads back";
    EXPECT_EQ(typedText(*key), c.text);
}

// The braces give code, character, shift and control, in that order; named keys carry character 0.
KeyStroke named(Key code, bool shift = false, bool control = false) { return {code, 0, shift, control}; }
KeyStroke character(char c, bool shift = false, bool control = false) {
    return {Key::Character, c, shift, control};
}

INSTANTIATE_TEST_SUITE_P(
    Names, KeyNames,
    ::testing::Values(NameCase{"Tab", named(Key::Tab), "Tab", ""},
                      NameCase{"Shift+Tab", named(Key::Tab, true), "Shift+Tab", ""},
                      NameCase{"Return", named(Key::Return), "Return", ""},
                      NameCase{"Escape", named(Key::Escape), "Escape", ""},
                      NameCase{"BackSpace", named(Key::Backspace), "BackSpace", ""},
                      NameCase{"+", character('+'), "+", "+"},
                      NameCase{"-", character('-'), "-", "-"},
                      NameCase{"a", character('a'), "a", "a"},
                      NameCase{"A", character('a', true), "Shift+a", "A"},
                      NameCase{"Shift+a", character('a', true), "Shift+a", "A"},
                      NameCase{"Ctrl+a", character('a', false, true), "Ctrl+a", ""},
                      NameCase{"Shift+Ctrl+Tab", named(Key::Tab, true, true), "Shift+Ctrl+Tab", ""},
                      NameCase{"Shift++", character('+', true), "Shift++", "+"},
                      NameCase{"7", character('7'), "7", "7"},
                      NameCase{"tab", std::nullopt, "", ""},
                      NameCase{"F5", std::nullopt, "", ""},
                      NameCase{"", std::nullopt, "", ""},
                      NameCase{" ", std::nullopt, "", ""},
                      NameCase{"Shift+", std::nullopt, "", ""},
                      NameCase{"Shift+Shift+a", std::nullopt, "", ""},
                      NameCase{"中", std::nullopt, "", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        // gtest names allow only letters, digits and underscores, so each other character becomes
        // "_". "+" and "-" would both become "_", and the index prefix keeps them apart.
        std::string n = info.param.name;
        std::string out;
        for (char c : n) out += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : "_";
        return "N" + std::to_string(info.index) + "_" + out;
    });

// A view that takes one key character.
class KeyCatcher : public View {
public:
    KeyCatcher(Rect frame, char takes) : View(frame), takes_(takes) {}
    bool keyPressed(const KeyStroke& key) override {
        // Only the one character is taken, whatever the modifiers. Returning false lets the window
        // offer the key to another view.
        if (key.code != Key::Character || key.character != takes_) return false;
        ++presses;
        return true;
    }
    int presses = 0;

private:
    char takes_;
};

// A form whose fields were added out of their order on screen, with fields
// that Tab must pass over.
class FocusTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<View> form = make<View>(Rect{0, 0, 320, 480});
    Driver driver{window};

    // Creates a text field with the placeholder that the helpers use to name it, and adds it to
    // the given parent.
    std::shared_ptr<TextField> field(const char* placeholder, Rect frame, const std::shared_ptr<View>& into) {
        auto f = make<TextField>(frame);
        f->setPlaceholder(placeholder);
        into->addSubview(f);
        return f;
    }

    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(form);
        // In tree order: the last row first, the right one before the left.
        field("手机", {20, 300, 280, 30}, form);
        field("证件", {170, 100, 130, 30}, form);
        field("编号", {20, 200, 280, 30}, form);
        // 100.4 against 证件's 100 counts as the same row, so 姓名 at x 20 comes before 证件 at x 170.
        field("姓名", {20, 100.4, 130, 30}, form);  // level with 证件 within half a point
        // Passed over: hidden, nearly transparent around it, disabled, in a
        // part that takes no touches, beside the window, scrolled away.
        field("隐藏", {20, 150, 280, 30}, form)->setHidden(true);
        auto faint = make<View>(Rect{0, 160, 320, 30});
        faint->setAlpha(0.005);
        form->addSubview(faint);
        field("透明", {20, 0, 280, 30}, faint);
        field("停用", {20, 250, 280, 30}, form)->setEnabled(false);
        auto inert = make<View>(Rect{0, 350, 320, 30});
        inert->setUserInteractionEnabled(false);
        form->addSubview(inert);
        field("不可点", {20, 0, 280, 30}, inert);
        // x 330 starts past the 320-point width of the window.
        field("屏幕外", {330, 250, 100, 30}, form);
        // The list shows y 0 to 60 of 600 points of content, so 滚出 at y 300 is out of view while
        // 列表里 at y 10 is in view.
        auto list = make<ScrollView>(Rect{0, 400, 320, 60});
        list->setContentSize({320, 600});
        form->addSubview(list);
        field("滚出", {20, 300, 280, 30}, list);
        field("列表里", {20, 10, 280, 30}, list);
    }

    std::vector<std::string> order() {
        std::vector<std::string> names;
        // Every entry of the focus order is cast to TextField, so a view of another type there
        // would break this helper.
        for (const auto& v : window->focusOrder()) names.push_back(static_cast<TextField&>(*v).placeholder());
        return names;
    }

    std::string editing() {
        auto f = std::dynamic_pointer_cast<TextField>(firstResponder());
        // Gives "" when nothing is focused or the focused view is not a text field.
        return f ? f->placeholder() : "";
    }

    // Presses `key` `times` times and answers where the focus went each time.
    std::vector<std::string> press(const char* key, int times) {
        std::vector<std::string> visited;
        for (int i = 0; i < times; ++i) {
            auto pressed = driver.key(key);
            // A false result carries a reason, which is printed with the failure.
            EXPECT_TRUE(pressed) << pressed.reason;
            visited.push_back(editing());
        }
        return visited;
    }

    // Forcing an end leaves no field focused for the next test.
    void TearDown() override { window->endEditing(true); }
};

TEST_F(FocusTest, TabVisitsTheReachableFieldsTopToBottomThenLeftToRight) {
    EXPECT_EQ(order(), (std::vector<std::string>{"姓名", "证件", "编号", "手机", "列表里"}));
    // Tab wraps from the last field to the first, and Shift+Tab walks the same order backwards.
    EXPECT_EQ(press("Tab", 6), (std::vector<std::string>{"姓名", "证件", "编号", "手机", "列表里", "姓名"}));
    EXPECT_EQ(press("Shift+Tab", 3), (std::vector<std::string>{"列表里", "手机", "编号"}));
}

TEST_F(FocusTest, ShiftTabWithNothingEditedStartsAtTheLastField) {
    EXPECT_EQ(press("Shift+Tab", 1), (std::vector<std::string>{"列表里"}));
}

TEST_F(FocusTest, AFormMovedUpForTheKeyboardKeepsItsFieldsAboveTheWindow) {
    ASSERT_TRUE(driver.key("Tab"));
    // The form moves up as a form does for the keyboard: 姓名 is now above
    // the window's top, and still the field before 证件.
    form->setFrame({0, -250, 320, 480});
    // Fields pushed above the window's top stay in the order, unlike the field beside the window.
    EXPECT_EQ(order(), (std::vector<std::string>{"姓名", "证件", "编号", "手机", "列表里"}));
    EXPECT_EQ(press("Tab", 1), (std::vector<std::string>{"证件"}));
    EXPECT_EQ(press("Shift+Tab", 1), (std::vector<std::string>{"姓名"}));
}

TEST_F(FocusTest, AnAlertKeepsTheKeysToItself) {
    ASSERT_TRUE(driver.key("Tab"));
    auto catcher = make<KeyCatcher>(Rect{0, 0, 320, 480}, '+');
    form->addSubview(catcher);
    // Escape ends editing, so the following "+" is offered to the screen instead of being typed.
    ASSERT_TRUE(driver.key("Escape"));
    ASSERT_TRUE(driver.key("+"));
    EXPECT_EQ(catcher->presses, 1);
    auto alert = std::make_shared<AlertView>("提示", "请稍候", std::weak_ptr<AlertViewDelegate>{}, "确定");
    alert->show();
    // While the alert is up, the focus order is empty, no key is taken and the field loses focus.
    EXPECT_TRUE(order().empty());
    EXPECT_FALSE(driver.key("Tab"));
    EXPECT_FALSE(driver.key("+"));
    EXPECT_EQ(catcher->presses, 1);
    EXPECT_EQ(editing(), "");
    alert->dismissWithClickedButtonIndex(0, false);
    // After the dismissal the clock is advanced before keys are checked again.
    time.advance(1);
    EXPECT_TRUE(driver.key("+"));
    EXPECT_EQ(catcher->presses, 2);
}

TEST_F(FocusTest, TheFieldBeingEditedTakesTypingReturnBackSpaceAndEscape) {
    int returns = 0;
    // The front of the focus order is 姓名.
    auto name = std::dynamic_pointer_cast<TextField>(window->focusOrder().front());
    name->addAction(EditingDidEndOnExit, [&](Control&) { ++returns; });
    auto catcher = make<KeyCatcher>(Rect{0, 0, 320, 480}, 'a');
    window->addSubview(catcher);
    ASSERT_TRUE(driver.key("Tab"));
    // Text runs "a", "aB", "aBc", back to "aB", then "aB+"; Return fires EditingDidEndOnExit once.
    for (const char* key : {"a", "Shift+b", "c", "BackSpace", "+", "Return"}) {
        auto pressed = driver.key(key);
        EXPECT_TRUE(pressed) << key << ": " << pressed.reason;
    }
    EXPECT_EQ(name->text(), "aB+");
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(catcher->presses, 0) << "a key that types goes to the text, not to the screen";
    ASSERT_TRUE(driver.key("Escape"));
    EXPECT_EQ(editing(), "");
    // Nothing edited: the keys of the text take nothing; "a" goes to the screen.
    EXPECT_FALSE(driver.key("BackSpace"));
    EXPECT_FALSE(driver.key("Return"));
    EXPECT_FALSE(driver.key("Escape"));
    EXPECT_TRUE(driver.key("a"));
    EXPECT_EQ(catcher->presses, 1);
    EXPECT_EQ(name->text(), "aB+");
}

TEST_F(FocusTest, AKeyGoesToTheTopViewOnScreenThatTakesIt) {
    auto below = make<KeyCatcher>(Rect{0, 0, 320, 480}, '+');
    auto above = make<KeyCatcher>(Rect{0, 0, 160, 240}, '+');
    auto other = make<KeyCatcher>(Rect{0, 0, 320, 480}, '-');
    auto away = make<KeyCatcher>(Rect{400, 0, 100, 100}, '+');
    window->addSubview(below);
    window->addSubview(above);
    window->addSubview(other);
    window->addSubview(away);
    // above sits over below and takes the key; other was added later but refuses '+', and away
    // lies beside the window.
    ASSERT_TRUE(driver.key("+"));
    EXPECT_EQ(above->presses, 1);
    EXPECT_EQ(below->presses, 0);
    above->setHidden(true);
    ASSERT_TRUE(driver.key("+"));
    EXPECT_EQ(below->presses, 1);
    EXPECT_EQ(away->presses, 0) << "beside the window: not on screen";
    // No view takes 'x', so the key returns false.
    EXPECT_FALSE(driver.key("x"));
}

TEST_F(FocusTest, ScriptStepsPressKeysAndTurnTheWheel) {
    // The last field, 列表里, lies inside the scroll view.
    auto list = std::dynamic_pointer_cast<ScrollView>(window->focusOrder().back()->superview());
    ASSERT_NE(list, nullptr);
    // Tab focuses 姓名 and "a" types into it. Shift+Tab wraps back to 列表里, which "7" types into. The
    // expected offset of 3 * 40 - 40 + 20 = 100 implies 40 points per wheel step, with fractional
    // steps allowed.
    ScriptResult r = Script(driver).run(
        "key \"Tab\"\n"
        "key \"a\"\n"
        "key \"Shift+Tab\"\n"
        "key \"7\"\n"
        "wheel @160,430 3\n"
        "wheel @160,430 -1\n"
        "wheel @160,430 0.5\n");
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(static_cast<TextField&>(*window->focusOrder().front()).text(), "a");
    EXPECT_EQ(list->contentOffset().y, 3 * 40 - 40 + 20);
    EXPECT_EQ(editing(), "列表里");
}

}  // namespace
}  // namespace ui
