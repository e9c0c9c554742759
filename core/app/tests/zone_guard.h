#pragma once
// Test helpers: a fixed time zone and a fixed "now" for one test.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/base/dates.h"

namespace shebao::test_support {

// Sets TZ for the guard's lifetime.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
            hadOld_ = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (hadOld_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::string old_;
    bool hadOld_ = false;
};

// Makes Date::now() answer a fixed local moment for the guard's lifetime.
class NowGuard {
public:
    NowGuard(int year, int month, int day, int hour = 12, int minute = 0) {
        platform::setNowForTesting(platform::dateFromComponents({year, month, day, hour, minute, 0, 0, 0}));
    }
    ~NowGuard() { platform::setNowForTesting(std::nullopt); }
    NowGuard(const NowGuard&) = delete;
    NowGuard& operator=(const NowGuard&) = delete;
};

}  // namespace shebao::test_support
