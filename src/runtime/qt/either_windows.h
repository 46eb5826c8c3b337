#pragma once
#include <memory>
#include <utility>

#include "runtime/qt/window_stack.h"

namespace valdoria::qt {

// One window stack or another, the same one to whoever holds it: the desktop's own windows, or the full-screen
// surface, changed while the game runs (F11).
class EitherWindows : public WindowStack {
public:
    explicit EitherWindows(std::unique_ptr<WindowStack> stack) : stack_(std::move(stack)) {}

    // From now on the windows are `stack`'s; the one before goes (its windows already dropped).
    void use(std::unique_ptr<WindowStack> stack) { stack_ = std::move(stack); }
    WindowStack& current() const { return *stack_; }

    FormWindow* windowOf(const rt::Form& form) const override { return stack_->windowOf(form); }
    std::vector<FormWindow*> windows() const override { return stack_->windows(); }
    FormWindow* make(rt::Form& form, int scale, WindowEvents events) override {
        return stack_->make(form, scale, std::move(events));
    }
    FormWindow* makeAhead(rt::Form& form, int scale, WindowEvents events) override {
        return stack_->makeAhead(form, scale, std::move(events));
    }
    bool takeMadeAhead(FormWindow& window) override { return stack_->takeMadeAhead(window); }
    std::vector<FormWindow*> madeAhead() const override { return stack_->madeAhead(); }
    void drop(const rt::Form& form) override { stack_->drop(form); }
    void dropAll() override { stack_->dropAll(); }
    void keepWithOwner(FormWindow& window) override { stack_->keepWithOwner(window); }
    void open(FormWindow& window, bool takesKeyboard) override { stack_->open(window, takesKeyboard); }
    void close(FormWindow& window) override { stack_->close(window); }
    void bringBack(FormWindow& window) override { stack_->bringBack(window); }
    void bringBackOwnedBy(FormWindow& owner) override { stack_->bringBackOwnedBy(owner); }
    void keepOwnedWindowsReachable(FormWindow& window, QEvent::Type change) override {
        stack_->keepOwnedWindowsReachable(window, change);
    }
    FormWindow* ownerWindowOf(const rt::Form& form) const override { return stack_->ownerWindowOf(form); }
    FormWindow* activeWindow() const override { return stack_->activeWindow(); }
    bool nativeWindows() const override { return stack_->nativeWindows(); }
    bool place(FormWindow& window) override { return stack_->place(window); }

private:
    std::unique_ptr<WindowStack> stack_;
};

}  // namespace valdoria::qt
