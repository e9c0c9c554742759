#pragma once
// Notice panels that the application keeps ready although no screen shows
// them yet: an update panel, a load-failure panel, the not-retired prompt
// and an empty view. Each is made with its initWithFrame and then added
// wherever it is wanted.

#include <memory>
#include <string>

#include "core/app/prompt_panel.h"
#include "core/app/veil_panel.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace shebao {

// A veil panel whose box says "更新提示", "系统检测到新版本，请您更新!" and
// holds two buttons. Both only take the panel away.
class ReviewRenew : public VeilPanelView {
public:
    explicit ReviewRenew(ui::Rect frame) : VeilPanelView(frame) {}
    std::string className() const override { return "ReviewRenew"; }
    static std::shared_ptr<ReviewRenew> initWithFrame(ui::Rect frame);

    void initform();
    void clickNowRenew();
    void clickAfterRenew();

    std::shared_ptr<ui::Button> leftButton() const { return leftButton_; }
    std::shared_ptr<ui::Button> rightButton() const { return rightButton_; }

private:
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> rightButton_;
};

// A veil panel whose box says "获取数据失败!" over "重 试" and "返 回". Both
// buttons only take the panel away (no retry is made).
class errormsg : public VeilPanelView {
public:
    explicit errormsg(ui::Rect frame) : VeilPanelView(frame) {}
    std::string className() const override { return "errormsg"; }
    static std::shared_ptr<errormsg> initWithFrame(ui::Rect frame);

    void initform();
    void clickbutton1();
    void clickbutton2();

    std::shared_ptr<ui::Button> leftButton() const { return leftButton_; }
    std::shared_ptr<ui::Button> rightButton() const { return rightButton_; }

private:
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> rightButton_;
};

// The not-retired prompt: moves like the update prompt; its one button
// "确  定" (touch up inside) fades it out and posts "CancelUpdate". It has
// no confirm button, so nothing of it posts "UpDate" but a call of update().
class UIPoverNotRetireView : public PromptPanelView {
public:
    explicit UIPoverNotRetireView(ui::Rect frame) : PromptPanelView(frame) {}
    std::string className() const override { return "UIPoverNotRetireView"; }
    static std::shared_ptr<UIPoverNotRetireView> initWithFrame(ui::Rect frame);
};

// An empty view.
class loadview : public ui::View {
public:
    explicit loadview(ui::Rect frame) : ui::View(frame) {}
    std::string className() const override { return "loadview"; }
    static std::shared_ptr<loadview> initWithFrame(ui::Rect frame) { return std::make_shared<loadview>(frame); }
};

}  // namespace shebao
