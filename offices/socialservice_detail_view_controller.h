#pragma once
// An office's detail page: its name, the services it handles (collection,
// then benefits), its address and telephone, given by key before it loads.

#include <memory>
#include <string>

#include "core/app/screen_bases.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace shebao {

class socialservicedetailViewController : public BaseViewController {
public:
    std::string className() const override { return "socialservicedetailViewController"; }

    // "titlelab", "text", "address" or "tel"; other keys are ignored.
    void setValueForKey(const std::string& key, const std::string& value);

    void viewDidLoad() override;

    std::string titlelab, text, address, tel;

    std::shared_ptr<ui::Label> titlelabel() const { return titlelabel_.lock(); }
    std::shared_ptr<ui::TextView> textviewContent() const { return textviewContent_.lock(); }
    std::shared_ptr<ui::Label> addresslabl() const { return addresslabl_.lock(); }
    std::shared_ptr<ui::Label> telLabel() const { return telLabel_.lock(); }

private:
    void buildPage();
    std::weak_ptr<ui::Label> titlelabel_;
    std::weak_ptr<ui::TextView> textviewContent_;
    std::weak_ptr<ui::Label> addresslabl_;
    std::weak_ptr<ui::Label> telLabel_;
};

}  // namespace shebao
