#pragma once
// A foreign loop that tests add to the UI run loop.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/base/run_loop.h"

namespace platform {

// A foreign loop over a pipe of its own: it records what each dispatch was
// handed and counts its wake-ups (a wake-up writes to its pipe, as an
// event loop's own wake-up does).
class PipeLoop final : public ForeignLoop {
public:
    PipeLoop() {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
    }
    ~PipeLoop() override {
        ::close(readEnd_);
        ::close(writeEnd_);
    }

    void prepare(std::vector<struct pollfd>& fds, int& timeoutMs) override {
        ++prepared;
        fds.push_back({readEnd_, POLLIN, 0});
        // Never wait for ever in a test: a missing wake-up shows as a wait
        // that ended without anything to read.
        if (timeoutMs < 0 || timeoutMs > 5000) timeoutMs = 5000;
    }
    void dispatch(struct pollfd* fds, size_t count) override {
        bool readable = count == 1 && fds[0].fd == readEnd_ && (fds[0].revents & POLLIN);
        handed.push_back(readable);
        char drained[64];
        while (readable && ::read(readEnd_, drained, sizeof drained) > 0) {
        }
    }
    void wakeUp() override {
        ++wakes;
        poke();
    }
    void poke() { EXPECT_EQ(::write(writeEnd_, "x", 1), 1); }

    // One entry per dispatch: whether its own descriptor was readable.
    std::vector<bool> handed;
    std::atomic<int> prepared{0};
    std::atomic<int> wakes{0};

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

}  // namespace platform
