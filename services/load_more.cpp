/*
 * Keeps the paging state of a load-more list and reads counts out of answers. start resets to page
 * 1 and clears any pending request and the empty flag. pull then records the next page in asked_.
 * take accepts only an answer for that recorded page that is exactly one past pageNo_. countOf is
 * stateless and clamps every numeric reading into the 32-bit range through held.
 */
#include "services/load_more.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace shebao {
namespace {

// The 32-bit limits are held as 64-bit values so that clamps and comparisons against them cannot
// overflow.
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// For example, 99999999999999 becomes 2147483647 and -99999999999999 becomes -2147483648.
std::int32_t held(std::int64_t value) { return static_cast<std::int32_t>(std::clamp(value, kMin, kMax)); }

}  // namespace

void LoadMorePaging::start(std::int32_t pageSize, std::int32_t recordCount) {
    pageNo_ = 1;
    pageSize_ = pageSize;
    recordCount_ = recordCount;
    asked_.reset();
    empty_ = false;
}

std::optional<std::int32_t> LoadMorePaging::pull() {
    // At the int32 maximum, the pageNo_ + 1 below would overflow, so the list ends here.
    if (empty_ || pageNo_ >= kMax) return std::nullopt;
    // With pageSize 10 and recordCount 25, the products 10 and 20 do not exceed 25, so pages 2 and
    // 3 are asked. After page 3 is taken, 30 > 25 ends the list. A pageSize of 0 never ends it
    // here, and a negative recordCount ends it at once.
    if (static_cast<std::int64_t>(pageSize_) * pageNo_ > recordCount_) return std::nullopt;
    asked_ = pageNo_ + 1;
    return asked_;
}

bool LoadMorePaging::take(std::int32_t page, bool usable, std::size_t items) {
    // A late answer to an earlier pull fails here and leaves asked_ pending.
    if (!asked_ || *asked_ != page || page != pageNo_ + 1) return false;
    // Cleared even for an unusable answer, so the next pull asks for the same page again with
    // pageNo_ unchanged.
    asked_.reset();
    if (!usable) return false;
    pageNo_ = page;
    // pageNo_ still advances to the empty page, but every later pull returns none.
    if (items == 0) empty_ = true;
    return items > 0;
}

std::int32_t LoadMorePaging::countOf(const nlohmann::ordered_json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    if (it == object.end()) return 0;
    const auto& v = *it;
    // Values above the int32 maximum are capped before the signed cast, so 18446744073709551615
    // gives 2147483647 rather than wrapping.
    if (v.is_number_unsigned()) return held(static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), kMax)));
    if (v.is_number_integer()) return held(v.get<std::int64_t>());
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return 0;
        // NaN and infinities count as 0. Other values truncate toward zero, so 25.9 gives 25.
        return held(static_cast<std::int64_t>(std::clamp(std::trunc(d), double(kMin), double(kMax))));
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
        // Eighteen digits is the most the loop below can take without leaving 64 bits. An empty
        // text or a lone "-" also lands here and gives 0.
        if (i == s.size() || s.size() - i > 18) {
            // Too long for 64 bits: held at the end of the range it points to.
            if (i < s.size() && std::all_of(s.begin() + static_cast<long>(i), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return i ? static_cast<std::int32_t>(kMin) : static_cast<std::int32_t>(kMax);
            return 0;
        }
        std::int64_t n = 0;
        for (size_t k = i; k < s.size(); ++k) {
            // Any non-digit, such as the "x" of "0x10" or a leading space, makes the whole count
            // 0.
            if (s[k] < '0' || s[k] > '9') return 0;
            n = n * 10 + (s[k] - '0');
        }
        return held(i ? -n : n);
    }
    return 0;
}

}  // namespace shebao
