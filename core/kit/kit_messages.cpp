/*
 * Keeps a process-wide list of subscriptions beside the platform notification center, so that all
 * of an observer's subscriptions can be ended by its address. subMessage registers a closure that
 * holds the observer weakly and stores the center's token. unSubMessage moves matching or expired
 * entries out under the lock, and their tokens are destroyed after the lock is released. Posting
 * goes straight to the center, either at once or through the UI queue.
 */
#include "core/kit/kit_messages.h"

#include <mutex>
#include <vector>

#include "platform/base/dispatch.h"

namespace shebao {
namespace {

struct Subscription {
    std::weak_ptr<void> observer;
    // The observer's address, which unSubMessage and subscriptionCount compare; it still matches
    // after the weak pointer has expired.
    const void* key = nullptr;
    platform::ObserverToken token;
};

struct Registry {
    std::mutex mutex;
    std::vector<Subscription> subscriptions;

    // Subscriptions whose observer has gone are dropped on the way.
    void dropGone() {
        std::erase_if(subscriptions, [](const Subscription& s) { return s.observer.expired(); });
    }
};

Registry& registry() {
    // Lives as long as the process: observers may unsubscribe from static
    // destructors.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

void KWZMessageCenter::fireMessage(const std::string& name, std::any anexObj) {
    platform::NotificationCenter::defaultCenter().post(name, std::move(anexObj));
}

void KWZMessageCenter::subMessage(const std::shared_ptr<void>& observer, Selector selector, const std::string& name) {
    // A null observer or an empty selector registers nothing, silently.
    if (!observer || !selector) return;
    std::weak_ptr<void> weak = observer;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        name, [weak, selector = std::move(selector)](const platform::Notification& n) {
            // Kept alive while its operation runs; never called once gone.
            if (auto alive = weak.lock()) selector(n);
        });
    Subscription s{weak, observer.get(), std::move(token)};
    // Expired entries are moved here so that their tokens die when this vector leaves scope, after
    // the lock block. dropGone then erases the moved-from entries, whose emptied weak pointers
    // count as expired.
    std::vector<Subscription> gone;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto& old : r.subscriptions) {
            if (old.observer.expired()) gone.push_back(std::move(old));
        }
        r.dropGone();
        r.subscriptions.push_back(std::move(s));
    }
    // Tokens are reset outside the registry's lock.
}

// Matches by address alone, as the raw-pointer overload does.
void KWZMessageCenter::unSubMessage(const std::shared_ptr<void>& observer) { unSubMessage(observer.get()); }

void KWZMessageCenter::unSubMessage(const void* observer) {
    if (!observer) return;
    std::vector<Subscription> removed;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto it = r.subscriptions.begin(); it != r.subscriptions.end();) {
            // Expired entries of other observers are pruned in the same pass.
            if (it->key == observer || it->observer.expired()) {
                removed.push_back(std::move(*it));
                it = r.subscriptions.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroying the tokens removes the observers from the center.
}

// Expired subscriptions are not counted, even when their address matches.
size_t KWZMessageCenter::subscriptionCount(const void* observer) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    size_t n = 0;
    for (const auto& s : r.subscriptions) {
        if (s.key == observer && !s.observer.expired()) ++n;
    }
    return n;
}

void KWZMessageInterFace::fireMessageOnMainThread(const std::string& name, std::any anexObj) {
    platform::dispatch::mainAsync([name, anexObj = std::move(anexObj)]() mutable {
        KWZMessageCenter::fireMessage(name, std::move(anexObj));
    });
}

void KWZMessageInterFace::fireMessageOnCurrentThread(const std::string& name, std::any anexObj) {
    KWZMessageCenter::fireMessage(name, std::move(anexObj));
}

void KWZMessageInterFace::subMessage(const std::shared_ptr<void>& observer, KWZMessageCenter::Selector selector,
                                     const std::string& MessageID) {
    KWZMessageCenter::subMessage(observer, std::move(selector), MessageID);
}

void KWZMessageInterFace::unSubMessage(const std::shared_ptr<void>& observer) {
    KWZMessageCenter::unSubMessage(observer);
}

}  // namespace shebao
