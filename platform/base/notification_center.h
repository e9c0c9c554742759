#pragma once
// Named notifications inside the process: a screen observes a name from its
// load until it is released; another posts that name with an optional object.
// Observers run on the posting thread, in the order they were added.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Notification {
    std::string name;
    std::any object;
};

class NotificationCenter;

// Keeps an observer registered; destroying (or reset()) removes it. Once
// removal returns, the observer is never called again from this thread, and a
// post on another thread that already started it may still be finishing.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const { return static_cast<bool>(entry_); }

private:
    friend class NotificationCenter;
    struct Entry;
    ObserverToken(std::weak_ptr<NotificationCenter*> center, std::shared_ptr<Entry> entry)
        : center_(std::move(center)), entry_(std::move(entry)) {}

    std::weak_ptr<NotificationCenter*> center_;
    std::shared_ptr<Entry> entry_;
};

class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Observes `name`; keep the token as long as the observer should run.
    [[nodiscard]] ObserverToken addObserver(std::string name, Observer observer);

    // Calls every observer of `name` that is registered when the post starts,
    // synchronously on this thread. An observer may add or remove observers
    // (itself included) and post again; one added during a post does not see
    // that post, and one removed during it is not called any more.
    void post(std::string name, std::any object = {});

    size_t observerCount(std::string_view name) const;

private:
    friend class ObserverToken;
    void remove(const std::shared_ptr<ObserverToken::Entry>& entry);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ObserverToken::Entry>> entries_;
    // Tokens hold this weakly, so a token that outlives its center is harmless.
    std::shared_ptr<NotificationCenter*> self_;
};

}  // namespace platform
