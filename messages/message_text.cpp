#include "messages/message_text.h"

#include <cmath>
#include <cstdint>

#include "platform/base/dates.h"
#include "platform/base/json_text.h"

namespace shebao {

namespace {

// Milliseconds from 1970 to 0001-01-01 and to the end of 9999-12-31 (UTC);
// a day of time zone either side stays within the calendar's years.
constexpr std::int64_t kEarliestMs = -62135596800000LL + 86400000LL;
constexpr std::int64_t kLatestMs = 253402300799999LL - 86400000LL;

}  // namespace

std::string messageText(const nlohmann::ordered_json& record, const char* key) {
    return platform::displayText(record, key);
}

std::string messageTimeText(const nlohmann::ordered_json& record) {
    if (!record.is_object()) return "";
    auto it = record.find("ti");
    if (it == record.end() || !it->is_number()) return messageText(record, "ti");
    std::int64_t ms = 0;
    if (it->is_number_unsigned()) {
        std::uint64_t value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(kLatestMs)) return messageText(record, "ti");
        ms = static_cast<std::int64_t>(value);
    } else if (it->is_number_integer()) {
        ms = it->get<std::int64_t>();
    } else {
        double value = it->get<double>();
        if (!std::isfinite(value) || value < kEarliestMs || value > kLatestMs) return messageText(record, "ti");
        ms = static_cast<std::int64_t>(value);  // toward zero
    }
    if (ms < kEarliestMs || ms > kLatestMs) return messageText(record, "ti");
    // Whole seconds toward zero, as the documents' times are read.
    const double seconds = static_cast<double>(ms / 1000);
    return platform::formatDate(platform::Date::fromSeconds(seconds), "yyyy-MM-dd HH:mm");
}

bool messageIsRead(const nlohmann::ordered_json& record) { return messageText(record, "mstat") == "Read"; }

}  // namespace shebao
