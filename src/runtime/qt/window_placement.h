#pragma once
#include <QMargins>
#include <QPointer>
#include <functional>
#include <unordered_map>

#include "runtime/qt/window_stack.h"

class QScreen;

namespace valdoria::qt {

// Where the game's windows open: the design's place scaled with the game, by the owner for a window that belongs
// to another (placement.h's rule, at each opening), centred on the owner or the screen; with the window manager's frames
// (asked ahead, or learnt from the windows it framed) and on the screen the player last used the game on.
class WindowPlacement {
public:
    WindowPlacement(WindowStack& stack, std::function<int()> scale) : stack_(stack), scale_(std::move(scale)) {}

    // Places a window before it opens.
    void place(FormWindow& window);
    // A window made ahead goes to its place beside its owner once the owner shows.
    void placeAhead(FormWindow& window);
    // Learns the frames of the windows the window manager has framed (before the windows of a sync are placed).
    void learnFrameMargins();
    // The player activated a window, or the game hid one: the next window opens on its screen.
    void rememberScreenOf(FormWindow& window);

private:
    // The window manager's frame around the window: its own once it has one, else the one asked for or seen.
    QMargins frameMarginsOf(FormWindow& window);
    // The screen a window opens on: its owner's, else the one the player last used the game on.
    QScreen* screenFor(FormWindow& window) const;
    void placeByOwner(FormWindow& window, FormWindow& owner, const QRect& area);
    void placeWithOwnPlace(FormWindow& window, const QRect& area);

    WindowStack& stack_;
    std::function<int()> scale_;
    // The window manager's frames around the game's windows with a border, by kind of border, once asked for or
    // seen; and the first seen around any of them, for a kind not seen yet.
    std::unordered_map<int, QMargins> frames_;
    QMargins frameMargins_;
    // The screen of the game's window the player last activated or the game last hid.
    QPointer<QScreen> lastScreen_;
};

// A window with the window manager's frame around it; a window with no frame is its inside, which Qt knows
// without asking the X server.
QRect withFrame(const QWidget& window);

}  // namespace valdoria::qt
