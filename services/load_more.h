#pragma once
// The paging of a list that loads its first page when it opens and every
// further page when the user pulls the table up past its end.
//
// `pageNo` is the last page whose answer was taken (1 after the first
// page). A pull asks for page pageNo + 1 while pageSize x pageNo is not more
// than recordCount (worked out in 64 bits, so no value overflows), and not
// after a page came back empty. A page's answer is taken only when it is the
// answer to the page asked for, and only once: an answer that comes late, or
// for a page already taken, adds nothing. A pull whose answer did not come
// (no connection, time-out, an answer of the wrong shape) leaves pageNo as
// it was, so the next pull asks for the same page again.

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace shebao {

class LoadMorePaging {
public:
    // After the first page: its page size and record count as the answer
    // gave them (see countOf).
    void start(std::int32_t pageSize, std::int32_t recordCount);

    // The page a pull asks for now, or none at the end of the list (then no
    // request is sent). Marks that page as asked for.
    std::optional<std::int32_t> pull();
    // The answer to `page` came: `usable` when it carried a list, with
    // `items` entries. True when its items are to be appended (it is the
    // page asked for, not taken before); then pageNo becomes `page`.
    bool take(std::int32_t page, bool usable, std::size_t items);

    std::int32_t pageNo() const { return pageNo_; }
    std::int32_t pageSize() const { return pageSize_; }
    std::int32_t recordCount() const { return recordCount_; }
    // A page came back empty: nothing lies beyond it.
    bool reachedEmptyPage() const { return empty_; }

    // A count from an answer ("pageSize", "recordCount"): an integer, or a
    // text of decimal digits (with a leading "-"), held within the 32-bit
    // range; anything else, and a missing value, counts as 0.
    static std::int32_t countOf(const nlohmann::ordered_json& object, const char* key);

private:
    std::int32_t pageNo_ = 1;
    std::int32_t pageSize_ = 0;
    std::int32_t recordCount_ = 0;
    std::optional<std::int32_t> asked_;
    bool empty_ = false;
};

}  // namespace shebao
