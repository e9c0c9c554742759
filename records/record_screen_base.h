#pragma once
// The base of the record screens. It is the screens' common base class when
// that is part of the application core; until then this small equivalent
// does the same for the record screens: a white background, the white bold
// 18-point navigation title, the back arrow that pops, and registration as
// the session's current screen on load and on appearance.

#if __has_include("core/app/screen_bases.h")
#include "core/app/screen_bases.h"
namespace shebao {
using RecordScreenBase = BaseViewController;
}  // namespace shebao
#else
#include <string>

#include "platform/ui/view_controller.h"

namespace shebao {

class RecordScreenBase : public ui::ViewController {
public:
    std::string className() const override { return "BaseViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void registerAsCurrentScreen();
};

}  // namespace shebao
#endif
