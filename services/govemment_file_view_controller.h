#pragma once
// The document page: the number, title, time and issuing body of a policy
// document above its body, which is HTML shown in a web view whose page
// runs no script and loads nothing from anywhere (no address, no file, no
// picture, style or frame from outside the text itself). The page asks
// nothing of the server.

#include <memory>
#include <string>

#include "core/app/screen_bases.h"
#include "platform/ui/label.h"
#include "platform/web/web_view.h"

namespace shebao {

class GovemmentFileViewController : public BaseViewController {
public:
    std::string className() const override { return "GovemmentFileViewController"; }

    // "strForTitle", "strForDateTime", "strForWenhao", "strForName" or
    // "strForSbody"; other keys are ignored.
    void setValueForKey(const std::string& key, const std::string& value);

    void viewDidLoad() override;
    // Fills the page.
    void InitData();

    std::string strForTitle, strForDateTime, strForWenhao, strForName, strForSbody;

    const std::shared_ptr<ui::Label>& wenhaolab1() const { return wenhaolab1_; }
    const std::shared_ptr<ui::Label>& wenhaolab2() const { return wenhaolab2_; }
    const std::shared_ptr<ui::Label>& titilelab() const { return titilelab_; }
    const std::shared_ptr<ui::Label>& datelab() const { return datelab_; }
    const std::shared_ptr<ui::Label>& namelab() const { return namelab_; }
    const std::shared_ptr<web::WebView>& sbodyWebView() const { return sbodyWebView_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }

    // The page the web view is given for a document body: the body inside
    // a document whose policy lets nothing load and no script run.
    static std::string documentHTML(const std::string& body);

private:
    void buildViews();

    std::shared_ptr<ui::Label> wenhaolab1_, wenhaolab2_, titilelab_, datelab_, namelab_;
    std::shared_ptr<web::WebView> sbodyWebView_;
    std::shared_ptr<ui::View> backgroundView_;
};

inline constexpr const char* kDocumentPageTitle = "政策文件";
inline constexpr const char* kDocumentNumberCaption = "文号：";

}  // namespace shebao
