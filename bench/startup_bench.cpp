// From start to the drawn login screen: the application run headless with a
// script of one step (expect "登录") and a snapshot after it, next to
// startup_hello (SDL, cairo and pango linked, "登录" drawn and written as a
// PNG), each a new process, alternating round by round.
//   startup_bench [ROUNDS]   (default 21, at least 5)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_rounds.h"

namespace {

namespace fs = std::filesystem;

// Milliseconds from fork to the end of `argv`; negative when it failed.
double runMs(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int status = 0;
    double seconds = bench::secondsOf([&] {
        pid_t child = fork();
        if (child == 0) {
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (child < 0 || waitpid(child, &status, 0) != child) status = -1;
    });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds * 1000 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 21;
    fs::path dir = fs::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "shots");
    std::ofstream(dir / "login.script") << "expect \"登录\"\n";
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                    "XDG_DATA_HOME=" + (dir / "data").string(),
                                    "XDG_CACHE_HOME=" + (dir / "cache").string(),
                                    "HOME=" + dir.string(),
                                    "SHEBAO_RESOURCES=" SHEBAO_SOURCE_DIR "/resources"};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    bool failed = false;
    auto app = [&] {
        double ms = runMs({SHEBAO_APP, "--headless", "--script", (dir / "login.script").string(), "--snapshot",
                           (dir / "shots").string()},
                          env);
        failed = failed || ms < 0;
        return ms;
    };
    auto hello = [&] {
        double ms = runMs({SHEBAO_HELLO, (dir / "hello.png").string()}, env);
        failed = failed || ms < 0;
        return ms;
    };
    // The first start of a new user shows the guide; the figure is for a
    // returning user, who meets the login screen.
    runMs({SHEBAO_APP, "--headless"}, env);
    auto pair = bench::alternate("application: start to the drawn login screen", "reference: SDL+pango hello", rounds,
                                 app, hello);
    if (failed) {
        std::fprintf(stderr, "startup_bench: a run failed\n");
        return 1;
    }
    std::printf("start-up, %d rounds (milliseconds, lower is better)\n", rounds);
    std::printf("%-48s min %7.1f ms  median %7.1f ms\n", pair.name.c_str(), bench::minimum(pair.variant),
                bench::median(pair.variant));
    std::printf("%-48s min %7.1f ms  median %7.1f ms\n", pair.referenceName.c_str(), bench::minimum(pair.reference),
                bench::median(pair.reference));
    std::printf("%-48s ratio of the medians (application / hello): %.2f\n", "",
                bench::median(pair.variant) / bench::median(pair.reference));
    fs::remove_all(dir);
    return 0;
}
