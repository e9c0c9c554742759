/*
 * Checks, for each address in a table, that isOpenableWebAddress and openWebAddress give the same
 * answer, and that an accepted address reaches the opener exactly once while a refused one never
 * reaches it. SetUp installs a hook that records addresses in `opened` instead of starting a
 * process, and TearDown clears it so later tests see the real opener again.
 */
#include "core/kit/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shebao {
namespace {

// `name` becomes the generated test's suffix, so it must be a valid identifier with no spaces.
struct AddressCase {
    const char* name;
    std::string url;
    bool openable;
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {
protected:
    void SetUp() override {
        // The hook captures `this`, so TearDown has to clear it before the fixture is destroyed.
        setWebAddressHookForTesting([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override { setWebAddressHookForTesting(nullptr); }
    std::vector<std::string> opened;
};

TEST_P(WebAddressTest, OpensOnlyWebAddresses) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(isOpenableWebAddress(c.url), c.openable);
    EXPECT_EQ(openWebAddress(c.url), c.openable);
    if (c.openable)
        EXPECT_EQ(opened, std::vector<std::string>{c.url});
    else
        EXPECT_TRUE(opened.empty());
}

// UpperScheme is refused because the scheme prefix match is case-sensitive, ShellText because of
// its space, and NoHostPath because a '/' follows the scheme.
INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressTest,
    ::testing::Values(AddressCase{"Https", "https://apps.example.com/shebao", true},
                      AddressCase{"HttpWithPort", "http://127.0.0.1:9500/x?a=1&b=2", true},
                      AddressCase{"Empty", "", false},
                      AddressCase{"NoHost", "https://", false},
                      AddressCase{"NoHostPath", "http:///etc/passwd", false},
                      AddressCase{"File", "file:///etc/passwd", false},
                      AddressCase{"Option", "--help", false},
                      AddressCase{"ShellText", "https://a.b/x;rm -rf ~", false},
                      AddressCase{"Newline", "https://a.b/x\nhttps://c.d", false},
                      AddressCase{"UpperScheme", "HTTPS://a.b/", false},
                      AddressCase{"Javascript", "javascript:alert(1)", false}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
