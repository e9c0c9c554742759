// How a message record's time and read status read, whatever the server
// sent: the time as it came, in any time zone.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/tests/zone_guard.h"
#include "messages/message_text.h"
#include "platform/base/text.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

struct TimeCase {
    const char* name;
    // The record's "ti" value; a discarded Json stands for a record with no "ti" key at all.
    Json ti;
    const char* shown;  // in any time zone
};

class MessageTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(MessageTime, ShowsAsReceivedInEitherZone) {
    const TimeCase& c = GetParam();
    Json record = Json::object();
    // The "Missing" case carries a discarded value, so the record is left empty rather than
    // holding a null.
    if (!c.ti.is_discarded()) record["ti"] = c.ti;
    // Each case is checked under two time zones, so any conversion through local time would show
    // as a mismatch between them.
    for (const char* zone : {"Asia/Shanghai", "UTC"}) {
        test_support::ZoneGuard guard(zone);
        EXPECT_EQ(messageTimeText(record), c.shown) << zone;
    }
}

// Text comes back unchanged, numbers become their decimal text even at the 64-bit signed and
// unsigned limits, null, missing, arrays and objects give empty text, and true gives "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTime,
    ::testing::Values(
        // A text is shown exactly as it came.
        TimeCase{"Text", "2026-12-10 09:30", "2026-12-10 09:30"},
        TimeCase{"TextThatLooksLikeANumber", "0", "0"},
        TimeCase{"EmptyText", "", ""},
        // A number is its decimal text, never a date.
        TimeCase{"Milliseconds", 1765000000000LL, "1765000000000"},
        TimeCase{"Zero", 0, "0"},
        TimeCase{"Negative", -1500, "-1500"},
        TimeCase{"Fraction", 1765330200000.75, "1765330200000.75"},
        TimeCase{"Small", 59999, "59999"},
        TimeCase{"Huge", 9223372036854775807LL, "9223372036854775807"},
        TimeCase{"HugeUnsigned", 18446744073709551615ULL, "18446744073709551615"},
        TimeCase{"HugeNegative", -9223372036854775807LL, "-9223372036854775807"},
        // Nothing to show.
        TimeCase{"Null", nullptr, ""},
        TimeCase{"Missing", Json(Json::value_t::discarded), ""},
        TimeCase{"List", Json::array({1, 2}), ""},
        TimeCase{"Object", Json{{"t", 1}}, ""},
        TimeCase{"Flag", true, "1"}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

// 1e300 must come out as 301 characters of plain digits, with no exponent form, matching the
// platform's own decimal text.
TEST(MessageTime, AHugeFractionalNumberIsItsDecimalText) {
    std::string text = messageTimeText(Json{{"ti", 1e300}});
    EXPECT_EQ(text, platform::decimalText(1e300));
    EXPECT_EQ(text.size(), 301u);
}

// Only an object record is read, so an array holding "ti" or a bare string gives empty text.
TEST(MessageTime, OfARecordThatIsNoObjectIsEmpty) {
    EXPECT_EQ(messageTimeText(Json::array({"ti"})), "");
    EXPECT_EQ(messageTimeText(Json("2026-12-10")), "");
}

// The record's "mstat" value, and whether the record should count as read.
struct StatusCase {
    Json mstat;
    bool read;
};

class MessageStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(MessageStatus, IsReadOnlyForExactlyRead) {
    Json record{{"mstat", GetParam().mstat}};
    EXPECT_EQ(messageIsRead(record), GetParam().read) << GetParam().mstat.dump();
}

// Only the exact string "Read" counts; other case, a trailing space, another language, empty,
// null, numbers, booleans and arrays are all unread.
INSTANTIATE_TEST_SUITE_P(Cases, MessageStatus,
                         ::testing::Values(StatusCase{"Read", true}, StatusCase{"read", false},
                                           StatusCase{"READ", false}, StatusCase{"已读", false},
                                           StatusCase{"Read ", false}, StatusCase{"Unread", false},
                                           StatusCase{"", false}, StatusCase{nullptr, false},
                                           StatusCase{1, false}, StatusCase{true, false},
                                           StatusCase{Json::array({"Read"}), false}));

}  // namespace
}  // namespace shebao
