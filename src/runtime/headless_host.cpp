/*
 * Answers message boxes from a queue and lets the runtime step the virtual clock while due timers
 * run.
 */
#include "runtime/headless_host.h"

#include "runtime/runtime.h"

namespace valdoria::rt {

MsgResult HeadlessHost::messageBox(const MessageBoxRequest& request) {
    if (answers_.empty()) {
        if (onUnanswered) onUnanswered(request);
        return MsgResult::No;
    }
    MsgResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void HeadlessHost::advance(Runtime& runtime, int64_t ms) {
    int64_t target = now_ + ms;
    runtime.setClockStepper([this](int64_t t) { now_ = t; });
    runtime.dispatch([&] { runtime.runDueTimers(target); });
    runtime.setClockStepper(nullptr);
    // From 100, advancing 50 lands on 150 even if no timer ran; once ended, the clock stays where
    // it was.
    if (!runtime.ended()) now_ = target;
}

}  // namespace valdoria::rt
