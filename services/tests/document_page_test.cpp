// The document page in the real web engine: opened from the list with the
// texts of its row and the time in the process's time zone; its body (under
// Xvfb) shown with none of its scripts run and nothing it names fetched,
// neither from the agency's server nor from anywhere else.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/log.h"
#include "platform/render/painter.h"
#include "platform/web/tests/web_test_support.h"
#include "services/govemment_file_view_controller.h"
#include "services/tests/services_fixture.h"

namespace shebao {
namespace {

using test_support::ServicesFixture;
using test_support::Json;

class DocumentPageTest : public ServicesFixture {
protected:
    // The document page for `body`, pushed on a navigation stack of its own.
    std::shared_ptr<GovemmentFileViewController> showDocument(const std::string& body) {
        auto storyboard = ui::Storyboard::named("Main");
        auto page = std::dynamic_pointer_cast<GovemmentFileViewController>(
            storyboard->instantiateViewControllerWithIdentifier("GovemmentFile"));
        if (!page) return nullptr;
        page->setValueForKey("strForTitle", "关于测试的通知");
        page->setValueForKey("strForDateTime", "2026-10-14   08:00");
        page->setValueForKey("strForWenhao", "测试〔2026〕1号");
        page->setValueForKey("strForName", "市人力资源和社会保障局");
        page->setValueForKey("strForSbody", body);
        auto stack = std::make_shared<ui::NavigationController>();
        stack->setViewControllers({page}, false);
        window->setRootViewController(stack);
        time.advance(0.5);
        return page;
    }

    // The address of a path on the sample server (it records GET requests
    // under /tiles/).
    std::string serverAddress(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server->port()) + "/" + path;
    }
};

TEST_F(DocumentPageTest, TheBodyShowsWithoutScriptsOrAnythingFetched) {
    if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
    // A body that fetches from addresses under tiles/<tag>/ in every way a
    // page can, and runs a script and a handler, if it is let.
    auto bodyFetching = [&](const std::string& tag) {
        auto at = [&](const std::string& name) { return serverAddress("tiles/" + tag + "/" + name); };
        return "<p id=\"first\">各区人力资源和社会保障局：</p><p>现将有关事项通知如下。</p>"
               "<script>document.body.insertAdjacentText('beforeend', 'SCRIPT RAN');</script>"
               "<img src=\"" + at("image.png") + "\" onerror=\"document.title='HANDLER RAN'\">"
               "<link rel=\"stylesheet\" href=\"" + at("style.css") + "\">"
               "<iframe src=\"" + at("frame.html") + "\"></iframe>"
               "<img src=\"file:///etc/hostname\">"
               "<div style=\"background:url(" + at("background.png") + ")\">底部</div>"
               "<meta http-equiv=\"refresh\" content=\"0;url=" + at("refresh") + "\">";
    };
    const std::string body = bodyFetching("probe");
    auto page = showDocument(body);
    ASSERT_NE(page, nullptr);
    auto webView = page->sbodyWebView();
    ASSERT_TRUE(webView->waitForPageLoad(30)) << webView->engineError();
    EXPECT_FALSE(webView->options().pageScripts);
    EXPECT_TRUE(webView->options().allowedOrigins.empty());
    EXPECT_TRUE(webView->options().localRoot.empty());

    std::string text = driver->pageText();
    EXPECT_NE(text.find("各区人力资源和社会保障局："), std::string::npos) << text;
    EXPECT_NE(text.find("现将有关事项通知如下。"), std::string::npos) << text;
    EXPECT_NE(text.find("底部"), std::string::npos) << text;
    EXPECT_EQ(text.find("SCRIPT RAN"), std::string::npos) << "the page's script ran";

    // The same body with its own addresses, in a web view of no such page:
    // it fetches its picture and tries the refresh (which the view refuses
    // and logs). Once it has done both, the document page (loaded before
    // it) has had as long to fetch and to try its own refresh; it must have
    // fetched nothing and still show its first load.
    auto fetched = [&](const std::string& part) {
        for (const auto& request : server->requests())
            if (request.path.find(part) != std::string::npos) return true;
        return false;
    };
    platform::LogCapture log;
    auto bare = std::make_shared<web::WebView>(ui::Rect{0, 0, 300, 300}, web::WebViewOptions{});
    window->addSubview(bare);
    ASSERT_TRUE(bare->loadHTMLString(bodyFetching("control")));
    EXPECT_TRUE(web::WebView::waitUntil(
        [&] {
            return fetched("tiles/control/image.png") &&
                   log.contains("navigation refused: " + serverAddress("tiles/control/refresh"));
        },
        15));
    bare->removeFromSuperview();
    bare->close();
    for (const auto& request : server->requests())
        EXPECT_EQ(request.path.find("probe"), std::string::npos) << "fetched " << request.path;
    EXPECT_NE(web::testing::pageValue(*webView, "document.title"), "HANDLER RAN");
    EXPECT_EQ(webView->finishedLoads(), 1) << "the refresh went nowhere";

    // The texts above the body.
    EXPECT_TRUE(driver->showsText("关于测试的通知"));
    EXPECT_TRUE(driver->showsText("测试〔2026〕1号"));
    EXPECT_TRUE(driver->showsText("2026-10-14   08:00"));
    EXPECT_TRUE(driver->showsText("市人力资源和社会保障局"));
}

TEST_F(DocumentPageTest, TheDocumentWrapperKeepsItsPolicyAheadOfTheBody) {
    std::string html = GovemmentFileViewController::documentHTML("<p>x</p>");
    size_t policy = html.find("Content-Security-Policy");
    size_t body = html.find("<p>x</p>");
    ASSERT_NE(policy, std::string::npos);
    ASSERT_NE(body, std::string::npos);
    EXPECT_LT(policy, body);
    EXPECT_NE(html.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(html.find("script-src 'none'"), std::string::npos);
}

// The document page through the list: the texts handed over, the time in
// the process's time zone.
struct OpenCase {
    const char* name;
    const char* zone;
    const char* udate;  // JSON value
    const char* time;
};

class PolicyDocumentTextTest : public ServicesFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PolicyDocumentTextTest, ARowOpensItsDocumentWithTheTimeInTheLocalZone) {
    // The page holds a web view: it runs with a display, as in the
    // program (without one the engine could not start for the rest of
    // the process).
    if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
    const OpenCase& c = GetParam();
    test_support::ZoneGuard zoneOfCase(c.zone);
    logIn();
    openServicesTab();
    server->overrideEndpoint(
        kPolicyListPath,
        sample::Override::canned(std::string(R"({"infocode":0,"data":{"policyList":[{"pid":"X","title":"标题一",)") +
                                 R"("udate":)" + c.udate +
                                 R"(,"dno":"文号〔2026〕1号","owner":"市社保局","sbody":"<p>正文</p>"}],)"
                                 R"("recordCount":1,"pageSize":10}})"));
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(driver->tapText("标题一"));
    time.advance(0.5);
    auto page = std::dynamic_pointer_cast<GovemmentFileViewController>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titilelab()->text(), "标题一");
    EXPECT_EQ(page->wenhaolab2()->text(), "文号〔2026〕1号");
    EXPECT_EQ(page->namelab()->text(), "市社保局");
    EXPECT_EQ(page->datelab()->text(), c.time);
    EXPECT_EQ(page->strForSbody, "<p>正文</p>");
    EXPECT_TRUE(driver->showsText("政策文件"));
    EXPECT_EQ(page->wenhaolab1()->text(), kDocumentNumberCaption);
    EXPECT_EQ(page->wenhaolab2()->textColor(), ui::Color::unit(63 / 255.0, 164 / 255.0, 16 / 255.0));
    EXPECT_EQ(page->backgroundView()->borderWidth(), 1);
    EXPECT_EQ(pageRequests().size(), 1u) << "the document page asks nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Zones, PolicyDocumentTextTest,
    ::testing::Values(OpenCase{"ZeroInShanghai", "Asia/Shanghai", "0", "1970-01-01   08:00"},
                      OpenCase{"ZeroInUtc", "UTC", "0", "1970-01-01   00:00"},
                      OpenCase{"TextInShanghai", "Asia/Shanghai", R"("1791936000000")", "2026-10-14   08:00"},
                      OpenCase{"TextInNewYork", "America/New_York", R"("1791936000000")", "2026-10-13   20:00"},
                      OpenCase{"NotANumber", "Asia/Shanghai", R"("2026-10-14")", ""}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
