#include "records/month_helpers.h"

namespace shebao {

platform::Date MonthHelpers::getNowDateFromatAnDate(platform::Date date) {
    int local = platform::secondsFromGMT(date, platform::Zone::Local);
    int utc = platform::secondsFromGMT(date, platform::Zone::Utc);
    return date.addingSeconds(static_cast<double>(local - utc));
}

std::optional<platform::Date> MonthHelpers::stringToDate(const std::string& text) {
    return platform::parseDate(text, "yyyy-MM-dd HH:mm:ss");
}

std::string MonthHelpers::dateToString(platform::Date date) const {
    return platform::formatDate(date, yearOnly_ ? "yyyy" : "yyyyMM");
}

std::string MonthHelpers::dateToStringUTF(platform::Date date) const {
    return platform::formatDate(date, yearOnly_ ? "yyyy年" : "yyyy年MM月");
}

Period MonthHelpers::currentPeriod(platform::Date now) const {
    platform::Date moved = getNowDateFromatAnDate(now);
    std::string described = platform::describeDate(moved).substr(0, 19);
    // A wall time that the local zone skips (a daylight-saving gap) does not
    // read back; the moment itself is then the best answer.
    platform::Date local = stringToDate(described).value_or(now);
    return {dateToString(local), dateToStringUTF(local)};
}

}  // namespace shebao
