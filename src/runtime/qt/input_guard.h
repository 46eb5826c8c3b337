#pragma once
#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

namespace valdoria::qt {

// How long a question the game asks ignores the player's clicks and keys once it is up: the time a player needs
// to see it, so that a click or key meant for the window below does not answer it.
inline constexpr int kQuestionGuardMs = 500;

// Keeps a dialog from taking clicks and keys for its first moments, and from ever taking Escape, which would
// answer a question with its escape button (No) when a player only meant to close a list. The guard's time runs
// from its making on `clock` (milliseconds); it goes with the dialog.
class InputGuard : public QObject {
public:
    using Clock = std::function<int64_t()>;
    InputGuard(QWidget& dialog, int ms, Clock clock);

    // Whether the dialog takes clicks and keys now.
    bool open() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& dialog_;
    Clock clock_;
    int64_t until_;
};

}  // namespace valdoria::qt
