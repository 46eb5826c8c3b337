#pragma once
#include <deque>
#include <functional>
#include <string>

#include "runtime/host.h"

namespace valdoria::rt {

class Runtime;

// The host without a screen: a virtual clock that moves only when told, and message boxes answered from a queue.
class HeadlessHost : public Host {
public:
    explicit HeadlessHost(std::string executableFolder = ".") : folder_(std::move(executableFolder)) {}

    MsgResult messageBox(const MessageBoxRequest& request) override;
    void runModal(Form&) override {}
    std::string executableFolder() override { return folder_; }
    int64_t clockMs() override { return now_; }

    // Lets `ms` of virtual time pass, running every tick that falls due, in order of due time.
    void advance(Runtime& runtime, int64_t ms);
    void setClock(int64_t ms) { now_ = ms; }

    void queueAnswer(MsgResult answer) { answers_.push_back(answer); }
    std::size_t queuedAnswers() const { return answers_.size(); }
    // Called when a message box is asked with no answer queued; it is then answered No.
    std::function<void(const MessageBoxRequest&)> onUnanswered;

private:
    std::string folder_;
    int64_t now_ = 0;
    std::deque<MsgResult> answers_;
};

}  // namespace valdoria::rt
