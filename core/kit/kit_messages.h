#pragma once
// The kit's named messages over the process's notification center.
//
// KWZMessageCenter posts and subscribes; KWZMessageInterFace is the facade
// the rest of the kit uses, and adds delivery on the UI thread. A message is
// a name and an attached object (the annex), which observers find as the
// notification's object.
//
// An observer is any object held by a shared_ptr; the kit keeps it weakly,
// so a subscription never keeps its observer alive, and an observer that has
// gone is never called. unSubMessage ends every subscription of an observer
// at once. Subscribing and unsubscribing are safe from any thread.

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/notification_center.h"

namespace shebao {

class KWZMessageCenter {
public:
    // The observer's operation that receives the message.
    using Selector = std::function<void(const platform::Notification&)>;

    // Posts `name` with `anexObj` on the default notification center, on the
    // calling thread; the observers have run when the call returns.
    static void fireMessage(const std::string& name, std::any anexObj = {});
    // Registers `observer` for messages of `name` from any sender.
    static void subMessage(const std::shared_ptr<void>& observer, Selector selector, const std::string& name);
    // Removes every subscription of `observer`, whatever names they were made under.
    static void unSubMessage(const std::shared_ptr<void>& observer);
    static void unSubMessage(const void* observer);
    // How many subscriptions `observer` has now (for diagnostics).
    static size_t subscriptionCount(const void* observer);
};

class KWZMessageInterFace {
public:
    // Hands the message to the UI queue and returns at once; it is posted
    // there (name and annex held until then), in order with other UI work.
    static void fireMessageOnMainThread(const std::string& name, std::any anexObj = {});
    // Posts at once on the calling thread.
    static void fireMessageOnCurrentThread(const std::string& name, std::any anexObj = {});
    static void subMessage(const std::shared_ptr<void>& observer, KWZMessageCenter::Selector selector,
                           const std::string& MessageID);
    static void unSubMessage(const std::shared_ptr<void>& observer);
};

}  // namespace shebao
