/*
 * Keeps the registered observers as shared entries in one list under a mutex. addObserver appends
 * an entry and returns a token that owns it and holds the center weakly through self_. post copies
 * the matching entries under the lock and calls them after releasing it, so observers can add,
 * remove or post without deadlock. Each entry has an active flag, cleared by a token's reset or by
 * the center's destructor, which a post checks just before each call.
 */
#include "platform/base/notification_center.h"

#include <algorithm>
#include <atomic>

namespace platform {

struct ObserverToken::Entry {
    std::string name;
    NotificationCenter::Observer observer;
    std::atomic<bool> active{true};
};

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), entry_(std::move(other.entry_)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::move(other.center_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset() {
    if (!entry_) return;
    // The flag is cleared before the entry leaves the list: a post on this thread that already
    // took its snapshot then skips the entry.
    entry_->active.store(false);
    if (auto center = center_.lock()) (*center)->remove(entry_);
    entry_.reset();
    center_.reset();
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // lives until the process ends
    return *center;
}

NotificationCenter::NotificationCenter() : self_(std::make_shared<NotificationCenter*>(this)) {}

// Entries can outlive the center in tokens or in a running post's snapshot; marking them inactive
// stops that post from calling any further observers.
NotificationCenter::~NotificationCenter() {
    std::lock_guard lock(mutex_);
    for (auto& entry : entries_) entry->active.store(false);
}

ObserverToken NotificationCenter::addObserver(std::string name, Observer observer) {
    auto entry = std::make_shared<ObserverToken::Entry>();
    entry->name = std::move(name);
    entry->observer = std::move(observer);
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    return ObserverToken(self_, entry);
}

void NotificationCenter::remove(const std::shared_ptr<ObserverToken::Entry>& entry) {
    std::lock_guard lock(mutex_);
    entries_.erase(std::remove(entries_.begin(), entries_.end(), entry), entries_.end());
}

void NotificationCenter::post(std::string name, std::any object) {
    std::vector<std::shared_ptr<ObserverToken::Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_)
            if (entry->name == name) targets.push_back(entry);
    }
    // The name is moved only after the loop above has compared it with every entry.
    Notification notification{std::move(name), std::move(object)};
    // The snapshot keeps each entry (and its function) alive while it runs,
    // even when the observer removes itself.
    for (const auto& entry : targets)
        if (entry->active.load()) entry->observer(notification);
}

size_t NotificationCenter::observerCount(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const auto& e) { return e->name == name; }));
}

}  // namespace platform
