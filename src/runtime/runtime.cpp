#include "runtime/runtime.h"

#include <algorithm>

#include "runtime/controls.h"
#include "runtime/form.h"

namespace valdoria::rt {

Runtime::Runtime(Host& host) : host_(&host) {}

Form* Runtime::findForm(std::string_view name) const {
    for (Form* form : forms_) {
        if (form->name() == name) return form;
    }
    return nullptr;
}

void Runtime::removeForm(Form& form) {
    std::erase(forms_, &form);
    std::erase(modal_, &form);
    std::erase(changedForms_, &form);
}

void Runtime::removeTimer(Timer& timer) { std::erase(timers_, &timer); }

void Runtime::end() {
    ended_ = true;
    throw ProgramEnd{};
}

void Runtime::dispatch(const std::function<void()>& event) {
    if (ended_) return;
    try {
        event();
    } catch (const ProgramEnd&) {
    }
}

void Runtime::popModal(Form& form) { std::erase(modal_, &form); }

void Runtime::formUnloaded(Form& form) {
    popModal(form);
    bool anyLoaded = std::any_of(forms_.begin(), forms_.end(), [](Form* f) { return f->loaded(); });
    if (!anyLoaded) end();
}

std::optional<int64_t> Runtime::nextDue() const {
    std::optional<int64_t> next;
    for (const Timer* timer : timers_) {
        if (!timer->armed()) continue;
        int64_t at = slotOf(*timer).runAt;
        if (!next || at < *next) next = at;
    }
    return next;
}

Runtime::Slot Runtime::slotOf(const Timer& timer) const {
    if (coalesceMs_ <= 0) return {timer.due_, timer.due_};
    auto onGrid = [this](int64_t t) { return (t + coalesceMs_ - 1) / coalesceMs_ * coalesceMs_; };
    if (effectiveInterval(timer.interval_) >= coalesceMs_) return {onGrid(timer.due_), timer.due_};
    // A shorter timer runs in the grid slot at or after its due time, whatever the other timers' due times: right
    // after the first longer tick of that slot due at or after its own time, or else in the order of its own.
    int64_t slot = onGrid(timer.due_);
    std::optional<int64_t> ride;
    for (const Timer* other : timers_) {
        if (!other->armed() || effectiveInterval(other->interval_) < coalesceMs_) continue;
        if (other->due_ < timer.due_ || onGrid(other->due_) != slot) continue;
        if (!ride || other->due_ < *ride) ride = other->due_;
    }
    return {slot, ride.value_or(timer.due_)};
}

void Runtime::runDueTimers(int64_t limit) {
    while (!ended_) {
        auto due = nextDue();
        if (!due || *due > limit) break;
        if (stepClock_) stepClock_(*due);
        fireBatch(*due);
    }
}

// Fires every timer due at `due`, in the fixed order: windows by when their loading began, then each window's
// timers in design order (with coalescing, by due time first). A handler that switches off a timer due in the
// same batch stops that tick; one that restarts it moves it an interval on. A timer whose handler is still
// running (a modal box inside it) skips.
void Runtime::fireBatch(int64_t due) {
    struct Entry {
        Timer* timer;
        int64_t wasDue;   // a coalesced timer's own due time is earlier than the batch's
        int64_t orderAt;
    };
    std::vector<Entry> batch;
    for (Timer* timer : timers_) {
        if (!timer->armed()) continue;
        Slot slot = slotOf(*timer);
        if (slot.runAt == due) batch.push_back({timer, timer->due_, slot.orderAt});
    }
    std::sort(batch.begin(), batch.end(), [](const Entry& a, const Entry& b) {
        if (a.orderAt != b.orderAt) return a.orderAt < b.orderAt;
        if (a.timer->form().loadSequence() != b.timer->form().loadSequence()) {
            return a.timer->form().loadSequence() < b.timer->form().loadSequence();
        }
        return a.timer->designIndex() < b.timer->designIndex();
    });
    for (const Entry& entry : batch) {
        Timer* timer = entry.timer;
        if (ended_) return;
        if (!timer->armed() || timer->due_ != entry.wasDue) continue;
        int step = effectiveInterval(timer->interval_);
        // The next tick is due an interval after this one's time: a timer's own due time, or for one that rode
        // on a longer timer's tick, that tick's.
        int64_t next = std::max(entry.wasDue, entry.orderAt) + step;
        int64_t current = now();
        if (next <= current) next = current + step;  // late: one tick now, no burst of catch-up ticks
        timer->due_ = next;
        if (timer->inTick) continue;
        struct InTick {
            Timer& t;
            explicit InTick(Timer& timer) : t(timer) { t.inTick = true; }
            ~InTick() { t.inTick = false; }
        } guard(*timer);
        timer->tick();
    }
}

MsgResult Runtime::msgBox(const MessageBoxRequest& request) {
    lastMsg_ = request;
    ++msgCount_;
    MsgResult result = host_->messageBox(request);
    if (ended_) throw ProgramEnd{};
    return result;
}

std::vector<Control*> Runtime::takeChangedControls() {
    std::vector<Control*> list;
    list.swap(changedControls_);
    for (Control* c : list) c->clearChanged();
    return list;
}

std::vector<Form*> Runtime::takeChangedForms() {
    std::vector<Form*> list;
    list.swap(changedForms_);
    for (Form* f : list) f->clearChanged();
    return list;
}

void Runtime::holdMusic(bool held) {
    musicHeld_ = held;
    for (Form* form : forms_) {
        for (Control* control : form->controls()) {
            if (control->kind() == ControlKind::Midi) static_cast<MidiControl*>(control)->holdMusic(held);
        }
    }
}

}  // namespace valdoria::rt
