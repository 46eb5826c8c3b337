#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host.h"
#include "runtime/input_map.h"
#include "runtime/midi_device.h"
#include "runtime/pause.h"
#include "runtime/picture.h"
#include "runtime/random.h"

namespace valdoria::rt {

class Form;
class Control;
class Timer;

// Thrown by end(): unwinds whatever handler ended the program, up to the host's event dispatch.
struct ProgramEnd {};

// The form runtime: the windows, the one scheduler for all timers, the random generator, the message box and
// the end of the program. One thread; handlers run one at a time.
class Runtime {
public:
    explicit Runtime(Host& host);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Host& host() const { return *host_; }
    void setHost(Host& host) { host_ = &host; }

    // --- Windows
    const std::vector<Form*>& forms() const { return forms_; }
    Form* findForm(std::string_view name) const;
    std::vector<Form*> modalStack() const { return modal_; }

    // --- The program
    bool ended() const { return ended_; }
    [[noreturn]] void end();  // at once, from anywhere
    // Runs an event (a click, a tick, a start) to its end; a program end inside it stops it there.
    void dispatch(const std::function<void()>& event);
    std::string appPath() const { return host_->executableFolder(); }

    // --- Time: one scheduler for every timer of every loaded window
    int64_t now() const { return host_->clockMs(); }
    std::optional<int64_t> nextDue() const;
    // Fires, in order of due time, every tick due at or before `limit`. With `stepClock` the host's virtual clock
    // is moved to each batch's due time first (see setClockStepper).
    void runDueTimers(int64_t limit);
    void setClockStepper(std::function<void(int64_t)> stepper) { stepClock_ = std::move(stepper); }
    // Timers whose interval is shorter than this run at this interval (0: no floor).
    void setMinInterval(int ms) { minInterval_ = ms; }
    int effectiveInterval(int interval) const { return interval < minInterval_ ? minInterval_ : interval; }
    // Timer coalescing, for a host on a real clock (0, the default, leaves every timer at its own due time), as
    // desktop systems do it: a timer of `ms` or longer runs at the next multiple of `ms` on the clock at or after
    // its due time (it keeps its own cadence: the next tick is due an interval after the last due time), so that
    // such timers share one wake-up whatever their phase; a shorter timer runs at the next multiple of `ms` too,
    // right after the first longer tick of that wake-up due at or after its own time, so that nothing wakes the
    // host between grid points. Within a wake-up the ticks keep the order of their due times.
    void setCoalesceWindow(int ms) { coalesceMs_ = ms; }
    struct Slot {
        int64_t runAt;    // when the timer runs next (while armed)
        int64_t orderAt;  // where it falls in that wake-up's order: its due time, or the one of the tick it rides on
    };
    Slot slotOf(const Timer& timer) const;

    // --- The pause of the game's clock, which the host asks and draws.
    Pause& pause() { return pause_; }
    const Pause& pause() const { return pause_; }

    // --- Random numbers
    Random& rng() { return rng_; }
    float Rnd() { return rng_.next(); }
    void Randomize() { rng_.reseed(host_->randomizeClock()); }

    // --- Message box: modal; the last one asked is kept for the console.
    MsgResult msgBox(const MessageBoxRequest& request);
    const MessageBoxRequest& lastMessageBox() const { return lastMsg_; }
    int messageBoxCount() const { return msgCount_; }

    // --- Music: what plays behind each MIDI control (nothing, when unset).
    std::function<std::unique_ptr<MidiDevice>()> midiFactory;
    // The game paused or going on: every MIDI control's music stands still or plays on where it stood (see
    // MidiControl::holdMusic), also those loaded while it is held.
    void holdMusic(bool held);
    bool musicHeld() const { return musicHeld_; }
    // --- The game's inputs: what each key does in which window. A runtime without a game knows the common ones.
    InputMap inputMap = InputMap::common();
    // --- Pictures by name ("imguser(3)"), for writing Picture from the console.
    std::function<std::optional<Picture>(std::string_view)> pictureByName;

    // --- For the desktop host: what changed since it last looked.
    std::vector<Control*> takeChangedControls();
    std::vector<Form*> takeChangedForms();

private:
    friend class Form;
    friend class Control;
    friend class Timer;
    void addForm(Form& form) { forms_.push_back(&form); }
    void removeForm(Form& form);
    void addTimer(Timer& timer) { timers_.push_back(&timer); }
    void removeTimer(Timer& timer);
    void controlChanged(Control& control) { changedControls_.push_back(&control); }
    void formChanged(Form& form) { changedForms_.push_back(&form); }
    long nextLoadSequence() { return ++loadSeq_; }
    void formUnloaded(Form& form);
    void pushModal(Form& form) { modal_.push_back(&form); }
    void popModal(Form& form);
    void fireBatch(int64_t due);

    Host* host_;
    std::vector<Form*> forms_;
    std::vector<Timer*> timers_;
    std::vector<Form*> modal_;
    std::vector<Control*> changedControls_;
    std::vector<Form*> changedForms_;
    std::vector<Timer*> batch_;
    std::function<void(int64_t)> stepClock_;
    Random rng_;
    Pause pause_;
    MessageBoxRequest lastMsg_;
    int msgCount_ = 0;
    long loadSeq_ = 0;
    int minInterval_ = 0;
    int coalesceMs_ = 0;
    bool ended_ = false;
    bool musicHeld_ = false;
};

}  // namespace valdoria::rt
