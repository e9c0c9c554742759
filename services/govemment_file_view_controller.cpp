/*
 * Builds and fills the document page. buildViews lays out a bordered white panel below the bars,
 * holding the title, number, issuer and time labels, a rule and a web view. InitData then copies
 * the five strFor* strings into those views and loads the body through documentHTML. The strings
 * are read only once, in viewDidLoad, so setValueForKey has to run before the view loads, as the
 * list screen's prepareForSegue does; values set later leave the labels unchanged.
 */
#include "services/govemment_file_view_controller.h"

#include <algorithm>

#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {
namespace {

// Components in the 0–1 range, made from the 0–255 triple 63, 164, 16; InitData gives this colour
// to both number labels.
ui::Color numberGreen() { return ui::Color::unit(63 / 255.0, 164 / 255.0, 16 / 255.0); }

// Nothing of the document may load from anywhere or run: pictures only
// from data written into the text itself, styles only inline.
constexpr const char* kDocumentPolicy =
    "default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src data:; "
    "script-src 'none'; frame-src 'none'; form-action 'none'; base-uri 'none'";

// Space kept free at the foot of the panel in buildViews, below the web view.
constexpr double kTabBarHeight = 49;

}  // namespace

std::string GovemmentFileViewController::documentHTML(const std::string& body) {
    // The policy sits in a meta tag in the head, ahead of the body, so it is in force before any
    // of the body is read. The body goes in as given, unescaped, so it may carry any markup, which
    // the policy then limits.
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"") +
           kDocumentPolicy +
           "\"><meta name=\"viewport\" content=\"width=device-width\">"
           "<style>body{margin:6px;font-size:15px;line-height:1.6;color:#333;word-wrap:break-word;"
           "font-family:sans-serif}img,table{max-width:100%}p{margin:0 0 8px}</style></head><body>" +
           body + "</body></html>";
}

void GovemmentFileViewController::setValueForKey(const std::string& key, const std::string& value) {
    // Keys must match exactly, and a repeated key replaces the earlier value. Only InitData reads
    // these strings, so a value set after the view has loaded is never shown.
    if (key == "strForTitle") strForTitle = value;
    else if (key == "strForDateTime") strForDateTime = value;
    else if (key == "strForWenhao") strForWenhao = value;
    else if (key == "strForName") strForName = value;
    else if (key == "strForSbody") strForSbody = value;
}

void GovemmentFileViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The views must exist before InitData runs, because InitData sets their text and colours.
    buildViews();
    InitData();
}

void GovemmentFileViewController::buildViews() {
    auto root = view();
    double w = root->bounds().width();
    double h = root->bounds().height();
    double top = ui::kStatusBarHeight + ui::kNavigationBarHeight + 10;
    // The panel is inset 10 on each side and starts 10 below the bars. Sizes are clamped at zero,
    // so a small root view gives empty frames rather than negative ones. On a 375-wide view, bw is
    // 355 and the number label beside the caption is 291 wide.
    double bw = std::max(0.0, w - 20);
    double bh = std::max(0.0, h - top - kTabBarHeight - 10);
    backgroundView_ = ui::make<ui::View>(ui::Rect{10, top, bw, bh});
    backgroundView_->setBackgroundColor(ui::Color::white());
    root->addSubview(backgroundView_);

    titilelab_ = ui::make<ui::Label>(ui::Rect{10, 8, bw - 20, 46});
    titilelab_->setFont(ui::Font::boldSystem(16));
    titilelab_->setTextColor(ui::Color::rgb(34, 34, 34));
    titilelab_->setTextAlignment(ui::TextAlignment::Center);
    titilelab_->setNumberOfLines(2);
    titilelab_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    wenhaolab1_ = ui::make<ui::Label>(ui::Rect{10, 58, 44, 20});
    wenhaolab1_->setText(kDocumentNumberCaption);
    wenhaolab1_->setFont(ui::Font::system(13));
    wenhaolab2_ = ui::make<ui::Label>(ui::Rect{54, 58, bw - 64, 20});
    wenhaolab2_->setFont(ui::Font::system(13));
    double dateWidth = 132;
    // Name and date share the row at 80. The date ends 10 short of the panel's right edge, and the
    // name stops 4 points before the date starts at bw - 142.
    namelab_ = ui::make<ui::Label>(ui::Rect{10, 80, std::max(0.0, bw - 24 - dateWidth), 20});
    namelab_->setFont(ui::Font::system(13));
    namelab_->setTextColor(ui::Color::rgb(119, 119, 119));
    namelab_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    datelab_ = ui::make<ui::Label>(ui::Rect{bw - 10 - dateWidth, 80, dateWidth, 20});
    datelab_->setFont(ui::Font::system(13));
    datelab_->setTextColor(ui::Color::rgb(119, 119, 119));
    datelab_->setTextAlignment(ui::TextAlignment::Right);
    auto rule = ui::make<ui::View>(ui::Rect{10, 106, bw - 20, 1});
    rule->setBackgroundColor(ui::Color::rgb(230, 230, 230));

    // The page runs none of its own scripts; with no local root and no
    // origin allowed, no address or file can be shown in it either.
    web::WebViewOptions options;
    options.pageScripts = false;
    // Fills the panel below the rule at 106, inset 4 on each side; its height, bh - 114, is
    // clamped at zero.
    sbodyWebView_ = std::make_shared<web::WebView>(ui::Rect{4, 110, bw - 8, std::max(0.0, bh - 114)}, options);

    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{titilelab_, wenhaolab1_, wenhaolab2_,
                                                                          namelab_, datelab_, rule, sbodyWebView_})
        backgroundView_->addSubview(v);
}

void GovemmentFileViewController::InitData() {
    setTitle(kDocumentPageTitle);
    navigationItem()->setTitle(kDocumentPageTitle);
    wenhaolab1_->setTextColor(numberGreen());
    wenhaolab2_->setTextColor(numberGreen());
    backgroundView_->setBorderWidth(1);
    backgroundView_->setBorderColor(ui::Color::unit(0.8, 0.8, 0.8));
    wenhaolab2_->setText(strForWenhao);
    titilelab_->setText(strForTitle);
    datelab_->setText(strForDateTime);
    namelab_->setText(strForName);
    // Loaded last, after the labels, with the body wrapped in the restrictive page.
    sbodyWebView_->loadHTMLString(documentHTML(strForSbody));
}

}  // namespace shebao
