#pragma once
// A small line-based language that drives the UI through a Driver; the
// application runs it with --script FILE. See docs/script.md.
//
//   # a comment
//   tap "登录"          tap the view showing this text
//   tap #101            tap the view with tag 101
//   touchdown "获取"    touch down only
//   type "张三"         type into the field being edited ("\n": return key)
//   key "Shift+Tab"     press a key as the window receives it
//   wheel @160,300 3    turn the mouse wheel 3 notches down at a window point
//   wait 2.5            let 2.5 seconds pass
//   idle                run the work that is ready
//   expect "提示"       fail unless some view on screen shows this text
//   dump out/a.json     write the window's view tree as JSON
//   page tap "TEXT"     tap an element of the web page on screen (also:
//                       page tap css "SEL", page type css "SEL" "TEXT",
//                       page wait SECONDS "CONDITION", page expect "TEXT",
//                       page text PATH)
//
// Each step is followed by running the ready work, then the step hook.

#include <functional>
#include <string>

#include "platform/driver/driver.h"

namespace ui {

struct ScriptResult {
    bool ok = true;
    int line = 0;        // the failing line (1-based), 0 when ok
    std::string reason;  // "line 3: expect \"提示\": not on screen"
    int steps = 0;       // steps run
};

class Script {
public:
    // Called after each step with its line number and text (the program
    // writes a snapshot there).
    using StepHook = std::function<void(int line, const std::string& command)>;

    explicit Script(Driver& driver) : driver_(driver) {}
    void setStepHook(StepHook hook) { hook_ = std::move(hook); }

    // Runs every line; stops at the first failure.
    ScriptResult run(const std::string& text);
    ScriptResult runFile(const std::string& path);

private:
    DriverResult step(const std::string& line);
    DriverResult pageStep(const std::string& line);
    Driver& driver_;
    StepHook hook_;
};

}  // namespace ui
