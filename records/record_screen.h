#pragma once
// The base of the record screens: the background fetch that every one of
// them runs (the request on the global queue, the answer back on the UI
// thread behind the overlay's hide sequence), the rule that a newer search
// supersedes the older ones, and the making of the result table.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app/fun_common.h"
#include "core/app/screen_bases.h"
#include "platform/base/dispatch.h"
#include "platform/ui/table_view.h"

namespace shebao {

// A rectangle for each of the four screen heights (480, 568, 667, 736).
struct FramesByHeight {
    ui::Rect h480, h568, h667, h736;
    // The frame of `height`; empty for any other height.
    ui::Rect forHeight(double height) const;
};

class RecordScreen : public BaseViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
public:
    std::string className() const override { return "RecordScreen"; }

    // How many answers (or failures) of searches have come back to the
    // screen, superseded ones included.
    std::uint64_t answersTaken() const { return answersTaken_; }
    // How many searches the screen has started.
    std::uint64_t searchesStarted() const { return searchGeneration_; }
    // The result table now shown (none before the first result).
    virtual std::shared_ptr<ui::TableView> resultTable() const { return resultTable_; }

protected:
    // Starts a search: `fetch` runs on the global queue (it must not touch
    // the screen, which may be gone by then); its result comes back on the
    // UI thread, where the overlay's hide sequence starts (reloading the
    // result table when it ends) and `take` gets the result, unless a newer
    // search started in the meantime: then the result is dropped.
    template <class Result>
    void startSearch(std::function<Result()> fetch, std::function<void(Result&)> take);

    // With `lowerLoading` false the hide sequence leaves the road's
    // `loading` as it is.
    void setHideLowersLoading(bool lower) { hideLowersLoading_ = lower; }

    // The screen's title in the navigation bar. A title too long for the
    // bar's own title space stands in the room beside the back arrow, in a
    // smaller font if even that is too narrow, so it is never cut short.
    void setScreenTitle(const std::string& title);

    // Replaces the result table by a new, empty plain one at `frame`: clear
    // background, no separators, the screen as data source and delegate,
    // on top of the view.
    void makeResultTable(ui::Rect frame, bool scrollEnabled = true);
    void removeResultTable();

    // The session's request road, or none (before the launch made it).
    static std::optional<nlohmann::ordered_json> post(const std::string& path, const nlohmann::ordered_json& params);

private:
    void answerArrived();

    std::shared_ptr<ui::TableView> resultTable_;
    std::uint64_t searchGeneration_ = 0;
    std::uint64_t answersTaken_ = 0;
    bool hideLowersLoading_ = true;
};

template <class Result>
void RecordScreen::startSearch(std::function<Result()> fetch, std::function<void(Result&)> take) {
    const std::uint64_t generation = ++searchGeneration_;
    auto weak = weakSelf<RecordScreen>();
    platform::dispatch::globalAsync([weak, generation, fetch = std::move(fetch), take = std::move(take)]() mutable {
        auto result = std::make_shared<Result>(fetch());
        platform::dispatch::mainAsync([weak, generation, result, take = std::move(take)] {
            auto self = weak.lock();
            if (!self) return;
            self->answerArrived();
            // An answer to a period that is no longer asked for changes nothing.
            if (generation != self->searchGeneration_) return;
            take(*result);
        });
    });
}

// The notice of the medical screens when the server gives no answer.
inline constexpr const char* kCannotReachServerText = "当前系统无法连接服务器，请检查你的网络设置，稍后重试";

}  // namespace shebao
