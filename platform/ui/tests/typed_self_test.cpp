// Typed self pointers of views and view controllers: the object itself as
// its own class, strong, const and weak; and, in checked builds, the stop
// with both classes' names when it is asked for as a class it is not.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace ui {
namespace {

// One tree per case: its root, the class an object is made of, another
// class under the same root, and how the message names them.
template <class RootT, class HeldT, class OtherT>
struct Tree {
    using Root = RootT;
    using Held = HeldT;
    using Other = OtherT;
};

struct ViewTree : Tree<View, Label, Button> {
    static constexpr const char* kMismatch = "typed self: the object is a ui::Label, not a ui::Button";
};
struct ControllerTree : Tree<ViewController, NavigationController, TabBarController> {
    static constexpr const char* kMismatch =
        "typed self: the object is a ui::NavigationController, not a ui::TabBarController";
};

template <class T>
class TypedSelf : public ::testing::Test {};
using Trees = ::testing::Types<ViewTree, ControllerTree>;
TYPED_TEST_SUITE(TypedSelf, Trees);

TYPED_TEST(TypedSelf, GivesTheSameObjectAsItsOwnClass) {
    using Root = typename TypeParam::Root;
    using Held = typename TypeParam::Held;
    auto made = std::make_shared<Held>();
    Root& root = *made;

    std::shared_ptr<Held> strong = root.template self<Held>();
    EXPECT_EQ(strong, made);
    EXPECT_EQ(root.template self<Root>().get(), static_cast<Root*>(made.get()));
    const Root& constant = root;
    std::shared_ptr<const Held> readOnly = constant.template self<Held>();
    EXPECT_EQ(readOnly.get(), made.get());

    std::weak_ptr<Held> weak = root.template weakSelf<Held>();
    EXPECT_EQ(weak.lock(), made);
    // Each pointer shares the one owner: none keeps the object alive alone.
    strong.reset();
    readOnly.reset();
    made.reset();
    EXPECT_TRUE(weak.expired());
}

TYPED_TEST(TypedSelf, WeakSelfOfAnObjectNoPointerHoldsIsEmpty) {
    using Held = typename TypeParam::Held;
    Held alone;
    EXPECT_TRUE(alone.template weakSelf<Held>().expired());
}

TYPED_TEST(TypedSelf, TheWrongClassStopsTheProgramNamingBothClasses) {
#ifndef SHEBAO_CHECKED_BUILD
    // The plain tree casts without looking: only checked builds (Debug and
    // the sanitizer trees) verify the class.
    GTEST_SKIP() << "the class is verified in checked builds only";
#else
    using Root = typename TypeParam::Root;
    using Held = typename TypeParam::Held;
    using Other = typename TypeParam::Other;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::shared_ptr<Root> made = std::make_shared<Held>();
    EXPECT_DEATH(made->template self<Other>(), TypeParam::kMismatch);
    EXPECT_DEATH(made->template weakSelf<Other>(), TypeParam::kMismatch);
    const Root& constant = *made;
    EXPECT_DEATH(constant.template self<Other>(), TypeParam::kMismatch);
#endif
}

}  // namespace
}  // namespace ui
