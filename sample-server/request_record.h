#pragma once
// The sample server's record of the requests it received, for tests: the
// most recent requests, at most a number of them and of bytes together.
//
// Every request is recorded, by every worker, so adding one takes no lock: it
// goes onto a list of pending requests with one atomic exchange. The pending
// ones move into the ring in arrival order, in batches by whoever adds one
// when many are pending, and whenever the ring is read or cleared. Any thread
// may call any member.

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sample-server/sample_server.h"

namespace sample {

// A recorded request packed into one block: each field as its length (four
// bytes) and its bytes; method, path, endpoint, query, body, then the name
// and value of every header. Recording a request costs one allocation, and
// its size is what the ring counts; it is unpacked when a test asks.
class PackedRequest {
public:
    // Packs `request` with its `body` in place of what this held, in the
    // memory it has when that is enough (and not far too much).
    void pack(const httplib::Request& request, const std::string& endpoint, std::string_view body);
    size_t bytes() const { return packed_.size(); }
    RecordedRequest unpack() const;

private:
    void put(std::string_view field);
    std::string take(size_t& at) const;

    std::string packed_;
};

class RequestRecord {
public:
    // The newest request is always kept, whatever its size.
    RequestRecord(size_t limit, size_t bytesLimit) : limit_(limit), bytesLimit_(bytesLimit) {}
    ~RequestRecord() { clear(); }
    RequestRecord(const RequestRecord&) = delete;
    RequestRecord& operator=(const RequestRecord&) = delete;

    void add(const httplib::Request& request, const std::string& endpoint, std::string_view body);
    // The requests in the ring, oldest first.
    std::vector<RecordedRequest> unpacked();
    void clear();

private:
    struct Node {
        PackedRequest request;
        Node* next = nullptr;
    };
    // Pending requests moved into the ring per batch.
    static constexpr long kBatch = 64;

    // The nodes of dropped requests this thread keeps for its next ones.
    struct Spares;
    static Spares& spares();

    static void deleteChain(Node* node);
    static Node* takeSpare();
    static void keepSpares(Node* dropped);
    // Moves the pending requests into the ring and drops the oldest beyond
    // the bounds; answers the dropped ones, to be deleted after the lock.
    Node* settleLocked();
    // The pending requests, oldest first.
    Node* takePending();
    void appendLocked(Node* chain);
    Node* dropBeyondBoundsLocked();

    const size_t limit_;
    const size_t bytesLimit_;
    std::atomic<Node*> pending_{nullptr};
    std::atomic<long> pendingCount_{0};
    std::mutex mutex_;
    Node* oldest_ = nullptr;  // the ring, oldest to newest
    Node* newest_ = nullptr;
    size_t count_ = 0;
    size_t bytes_ = 0;
};

}  // namespace sample
