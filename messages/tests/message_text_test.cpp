// How a message record's time and read status read, whatever the server
// sent, in two time zones.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "messages/message_text.h"
#include "platform/base/text.h"
#include "records/tests/zone_guard.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

struct TimeCase {
    const char* name;
    Json ti;
    const char* shanghai;  // TZ Asia/Shanghai (UTC+8)
    const char* utc;       // TZ UTC
};

class MessageTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(MessageTime, ReadsTheSameInEitherZoneUnlessItIsAMoment) {
    const TimeCase& c = GetParam();
    Json record = Json::object();
    if (!c.ti.is_discarded()) record["ti"] = c.ti;
    {
        test_support::ZoneGuard zone("Asia/Shanghai");
        EXPECT_EQ(messageTimeText(record), c.shanghai);
    }
    {
        test_support::ZoneGuard zone("UTC");
        EXPECT_EQ(messageTimeText(record), c.utc);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTime,
    ::testing::Values(
        // A text is shown exactly as it came, in any zone.
        TimeCase{"Text", "2026-12-10 09:30", "2026-12-10 09:30", "2026-12-10 09:30"},
        TimeCase{"TextThatLooksLikeANumber", "0", "0", "0"},
        TimeCase{"EmptyText", "", "", ""},
        // A number is a moment in milliseconds, shown in the process's zone.
        TimeCase{"Zero", 0, "1970-01-01 08:00", "1970-01-01 00:00"},
        // Truncated toward zero: 1.5 s before 1970 is the second before it.
        TimeCase{"NegativeTruncatesTowardZero", -1500, "1970-01-01 07:59", "1969-12-31 23:59"},
        // Seconds are dropped, never rounded up to the next minute.
        TimeCase{"SecondsDropped", 59999, "1970-01-01 08:00", "1970-01-01 00:00"},
        TimeCase{"Recent", 1765330200000LL, "2025-12-10 09:30", "2025-12-10 01:30"},
        TimeCase{"Fraction", 1765330200000.75, "2025-12-10 09:30", "2025-12-10 01:30"},
        // Beyond the calendar's years: the number's decimal text.
        TimeCase{"Huge", 9223372036854775807LL, "9223372036854775807", "9223372036854775807"},
        TimeCase{"HugeUnsigned", 18446744073709551615ULL, "18446744073709551615", "18446744073709551615"},
        TimeCase{"HugeNegative", -9223372036854775807LL, "-9223372036854775807", "-9223372036854775807"},
        // Nothing to show.
        TimeCase{"Null", nullptr, "", ""},
        TimeCase{"Missing", Json(Json::value_t::discarded), "", ""},
        TimeCase{"List", Json::array({1, 2}), "", ""},
        TimeCase{"Object", Json{{"t", 1}}, "", ""},
        TimeCase{"Flag", true, "1", "1"}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST(MessageTime, AHugeFractionalNumberIsItsDecimalText) {
    std::string text = messageTimeText(Json{{"ti", 1e300}});
    EXPECT_EQ(text, platform::decimalText(1e300));
    EXPECT_EQ(text.size(), 301u);
}

TEST(MessageTime, OfARecordThatIsNoObjectIsEmpty) {
    EXPECT_EQ(messageTimeText(Json::array({"ti"})), "");
    EXPECT_EQ(messageTimeText(Json("2026-12-10")), "");
}

struct StatusCase {
    Json mstat;
    bool read;
};

class MessageStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(MessageStatus, IsReadOnlyForExactlyRead) {
    Json record{{"mstat", GetParam().mstat}};
    EXPECT_EQ(messageIsRead(record), GetParam().read) << GetParam().mstat.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageStatus,
                         ::testing::Values(StatusCase{"Read", true}, StatusCase{"read", false},
                                           StatusCase{"READ", false}, StatusCase{"已读", false},
                                           StatusCase{"Read ", false}, StatusCase{"Unread", false},
                                           StatusCase{"", false}, StatusCase{nullptr, false},
                                           StatusCase{1, false}, StatusCase{true, false},
                                           StatusCase{Json::array({"Read"}), false}));

}  // namespace
}  // namespace shebao
