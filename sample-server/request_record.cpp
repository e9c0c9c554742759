/*
 * Records every request a worker handles, so tests can read them back later. Each request is
 * packed into one length-prefixed block inside a node, and the node is pushed onto a lock-free
 * pending list. Pending nodes are moved into an oldest-to-newest ring under the mutex in three
 * cases: when a batch has built up, when the ring is read, and when it is cleared. The oldest
 * nodes are then dropped until the count and byte bounds hold again. Dropped nodes are deleted
 * outside the lock or kept as per-thread spares, and their buffers are reused by the next pack().
 */
#include "sample-server/request_record.h"

#include <cstdint>
#include <cstring>

#include "sample-server/request_parameters.h"

namespace sample {

// Matches the first header whose name equals `name` in any ASCII case. An absent header and an
// empty value both give "".
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return "";
}

// ------------------------------------------------------------ PackedRequest

void PackedRequest::pack(const httplib::Request& request, const std::string& endpoint, std::string_view body) {
    size_t question = request.target.find('?');
    std::string_view query =
        question == std::string::npos ? std::string_view() : std::string_view(request.target).substr(question + 1);
    // Four bytes of length prefix for each of the five fixed fields, and eight for each header's
    // name and value. The estimate is exact, so reserve() is the only allocation.
    size_t size = 5 * 4 + request.method.size() + request.path.size() + endpoint.size() + query.size() + body.size();
    for (const auto& [name, value] : request.headers) size += 8 + name.size() + value.size();
    // A buffer left large by an earlier big request is released rather than kept. For example,
    // with size 1000 any capacity above 6096 is dropped.
    if (packed_.capacity() > 2 * size + 4096) std::string().swap(packed_);
    packed_.clear();
    packed_.reserve(size);
    for (std::string_view field : {std::string_view(request.method), std::string_view(request.path),
                                   std::string_view(endpoint), query, body}) {
        put(field);
    }
    for (const auto& [name, value] : request.headers) {
        put(name);
        put(value);
    }
}

RecordedRequest PackedRequest::unpack() const {
    RecordedRequest r;
    size_t at = 0;
    r.method = take(at);
    r.path = take(at);
    r.endpoint = take(at);
    r.query = take(at);
    r.body = take(at);
    // Everything after the five fixed fields is header name and value pairs, read until the block
    // ends.
    while (at < packed_.size()) {
        std::string name = take(at);
        r.headers.emplace_back(std::move(name), take(at));
    }
    // The first of each, as the HTTP library finds them.
    r.contentType = r.header("Content-Type");
    r.cookies = parseCookies(r.header("Cookie"));
    return r;
}

void PackedRequest::put(std::string_view field) {
    uint32_t length = static_cast<uint32_t>(field.size());
    // The length goes in as the machine's own byte order, and take() reads it back the same way.
    packed_.append(reinterpret_cast<const char*>(&length), sizeof length);
    packed_.append(field);
}

std::string PackedRequest::take(size_t& at) const {
    uint32_t length = 0;
    std::memcpy(&length, packed_.data() + at, sizeof length);
    at += sizeof length;
    std::string field = packed_.substr(at, length);
    at += length;
    return field;
}

// ------------------------------------------------------------ RequestRecord

void RequestRecord::add(const httplib::Request& request, const std::string& endpoint, std::string_view body) {
    // The node may be a spare that still holds an old packed request; pack() replaces its
    // contents.
    Node* node = takeSpare();
    node->request.pack(request, endpoint, body);
    Node* head = pending_.load(std::memory_order_relaxed);
    // Pushes newest first. On failure compare_exchange_weak reloads `head`, so the loop relinks
    // and tries again.
    do {
        node->next = head;
    } while (!pending_.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
    // For example, the add that brings the pending count to 64 tries to settle them. Earlier adds
    // return without taking any lock.
    if (pendingCount_.fetch_add(1, std::memory_order_relaxed) + 1 < kBatch) return;
    Node* dropped = nullptr;
    {
        // Whoever holds the lock is moving them already.
        std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
        // If the lock is busy, the nodes stay pending until a later add or read moves them.
        if (!lock) return;
        dropped = settleLocked();
    }
    keepSpares(dropped);
}

std::vector<RecordedRequest> RequestRecord::unpacked() {
    std::vector<PackedRequest> copies;
    Node* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped = settleLocked();
        copies.reserve(count_);
        // Requests are copied under the lock and unpacked after it, so the lock is held only for
        // the copies.
        for (Node* node = oldest_; node; node = node->next) copies.push_back(node->request);
    }
    deleteChain(dropped);
    std::vector<RecordedRequest> result;
    result.reserve(copies.size());
    for (const auto& request : copies) result.push_back(request.unpack());
    return result;
}

void RequestRecord::clear() {
    Node* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        deleteChain(settleLocked());
        dropped = oldest_;
        oldest_ = newest_ = nullptr;
        count_ = bytes_ = 0;
    }
    deleteChain(dropped);
}

void RequestRecord::deleteChain(Node* node) {
    while (node) {
        Node* next = node->next;
        delete node;
        node = next;
    }
}

// A full ring drops a request for every one it takes. The thread that drops
// them keeps them (up to two batches) for its own next requests, so a worker
// packs into memory it has, instead of taking fresh pages from its heap while
// another thread frees the old ones to its own.
struct RequestRecord::Spares {
    std::vector<Node*> nodes;
    ~Spares() {
        for (Node* node : nodes) delete node;
    }
};

RequestRecord::Spares& RequestRecord::spares() {
    // There is one per thread. Its destructor deletes the kept nodes when the thread ends.
    thread_local Spares kept;
    return kept;
}

RequestRecord::Node* RequestRecord::takeSpare() {
    Spares& kept = spares();
    if (kept.nodes.empty()) return new Node{};
    Node* node = kept.nodes.back();
    kept.nodes.pop_back();
    return node;
}

void RequestRecord::keepSpares(Node* dropped) {
    Spares& kept = spares();
    // At most 2 * kBatch (128) nodes are kept; the rest of the chain is deleted.
    while (dropped && kept.nodes.size() < 2 * kBatch) {
        Node* next = dropped->next;
        dropped->next = nullptr;
        kept.nodes.push_back(dropped);
        dropped = next;
    }
    deleteChain(dropped);
}

RequestRecord::Node* RequestRecord::settleLocked() {
    appendLocked(takePending());
    return dropBeyondBoundsLocked();
}

RequestRecord::Node* RequestRecord::takePending() {
    Node* taken = pending_.exchange(nullptr, std::memory_order_acquire);
    // The pending list is newest first.
    Node* inOrder = nullptr;
    // The count is subtracted only after the list is taken, so adds made meanwhile still count
    // toward the next batch.
    long moved = 0;
    while (taken) {
        Node* next = taken->next;
        taken->next = inOrder;
        inOrder = taken;
        taken = next;
        ++moved;
    }
    pendingCount_.fetch_sub(moved, std::memory_order_relaxed);
    return inOrder;
}

void RequestRecord::appendLocked(Node* chain) {
    if (!chain) return;
    Node* last = chain;
    for (Node* node = chain; node; node = node->next) {
        ++count_;
        bytes_ += node->request.bytes();
        last = node;
    }
    (newest_ ? newest_->next : oldest_) = chain;
    newest_ = last;
}

RequestRecord::Node* RequestRecord::dropBeyondBoundsLocked() {
    Node* dropped = nullptr;
    Node** droppedEnd = &dropped;
    // The newest request is never dropped, even when it alone exceeds the byte bound. For example,
    // with limit 100 and count 103, the three oldest are dropped in order.
    while (count_ > 1 && (count_ > limit_ || bytes_ > bytesLimit_)) {
        Node* node = oldest_;
        oldest_ = node->next;
        --count_;
        bytes_ -= node->request.bytes();
        node->next = nullptr;
        *droppedEnd = node;
        droppedEnd = &node->next;
    }
    return dropped;
}

}  // namespace sample
