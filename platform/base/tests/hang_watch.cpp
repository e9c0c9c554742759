// Linked into every test program: a case that runs longer than its limit is
// stopped, with the stacks of all the program's threads on standard error,
// so that a hang shows where it hangs (and which case it is) instead of
// holding the whole program until ctest's own time-out kills it silently.
//
// The limit is SHEBAO_CASE_LIMIT_SECONDS, set by the build from the time a
// case-per-process test gets (more in the sanitizer trees), or the
// SHEBAO_CASE_LIMIT environment variable; 0 turns the watch off (a person
// stepping through a case in a debugger). The watch is an
// alarm, not a thread: the test programs fork (death tests, the session
// bus) and a child inherits no alarm. When it rings, the handler runs gdb
// on the process if the machine has it, then aborts.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What the handler writes; set before the alarm is armed.
char caseName[512];
char pidText[32];

void say(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Only async-signal-safe calls: write, prctl, fork, execvp, waitpid, abort.
// (GoogleTest flushes its own output after every case's start.)
void onAlarm(int) {
    say("\n*** the case ");
    say(caseName);
    say(" runs past its time limit: it is stopped. Its threads:\n");
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        const char* argv[] = {"gdb", "-p", pidText, "-batch", "-nx", "-ex", "set pagination off",
                              "-ex", "thread apply all bt", nullptr};
        ::execvp("gdb", const_cast<char* const*>(argv));
        say("(gdb is not installed: no stacks)\n");
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

unsigned limitSeconds() {
    const char* configured = std::getenv("SHEBAO_CASE_LIMIT");
    if (configured && *configured) return static_cast<unsigned>(std::strtoul(configured, nullptr, 10));
    return SHEBAO_CASE_LIMIT_SECONDS;
}

class HangWatch : public ::testing::EmptyTestEventListener {
public:
    explicit HangWatch(unsigned seconds) : seconds_(seconds) {
        std::snprintf(pidText, sizeof pidText, "%d", static_cast<int>(::getpid()));
        struct sigaction action {};
        action.sa_handler = onAlarm;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, nullptr);
    }
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::snprintf(caseName, sizeof caseName, "%s.%s", info.test_suite_name(), info.name());
        ::alarm(seconds_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { ::alarm(0); }

private:
    unsigned seconds_;
};

// Registered before main() runs the cases; the listener list owns it.
const bool registered = [] {
    unsigned seconds = limitSeconds();
    if (seconds > 0) ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch(seconds));
    return true;
}();

}  // namespace
