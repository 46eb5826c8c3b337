#include "runtime/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/qt/placement.h"
#include "runtime/qt/x11_window.h"

namespace valdoria::qt {

QRect withFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && !x11::framed(*handle) ? window.geometry() : window.frameGeometry();
}

namespace {

// A centred window larger than the screen keeps its top-left corner (its title and menu bar) on the screen, so
// that it can still be used and left without a window manager; its right and bottom part go off screen instead.
QPoint topLeftOn(const QRect& area, QPoint at) {
    return {std::max(at.x(), area.left()), std::max(at.y(), area.top())};
}

QMargins marginsAround(const QRect& inside, const QRect& frame) {
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

// A frame as Qt tells it, where it is one: what Qt tells of the frame of a window remapped a moment ago may be left
// from anything (KWin leaves 1 x 1 pixel to a window it unmapped).
std::optional<QMargins> seenFrame(const QWidget& window) {
    QRect frame = withFrame(window), inside = window.geometry();
    if (frame == inside || !frame.contains(inside)) return std::nullopt;
    return marginsAround(inside, frame);
}

// The screen that holds the middle of a window, where the window system's own record may lag behind a move.
QScreen* screenUnder(const QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(withFrame(window).center());
    return screen ? screen : window.screen();
}

}  // namespace

void WindowPlacement::place(FormWindow& window) {
    const rt::FormDesign& design = window.form().design();
    QScreen* screen = screenFor(window);
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    QSize size = window.size();
    FormWindow* owner = stack_.ownerWindowOf(window.form());
    if (owner && (!design.ownedBy.empty() || design.position == rt::StartPosition::Manual)) {
        placeByOwner(window, *owner, area);
        return;
    }
    switch (design.position) {
        case rt::StartPosition::Manual: placeWithOwnPlace(window, area); break;
        case rt::StartPosition::CenterOwner: {
            QWidget* centreOn = window.form().owner() ? stack_.windowOf(*window.form().owner()) : stack_.activeWindow();
            if (centreOn && centreOn != &window) {
                window.move(topLeftOn(area, withFrame(*centreOn).center() - QPoint(size.width() / 2, size.height() / 2)));
                break;
            }
            [[fallthrough]];
        }
        case rt::StartPosition::CenterScreen:
            window.move(topLeftOn(area, area.center() - QPoint(size.width() / 2, size.height() / 2)));
            break;
    }
}

namespace {

// What the player must see on a window, on the screen: the shown labels, pictures and shapes (on the battle window
// the monsters with their names and the party's rows).
std::vector<QRect> shownPartsOf(FormWindow& window) {
    std::vector<QRect> parts;
    for (rt::Control* control : window.form().controls()) {
        rt::ControlKind kind = control->kind();
        if (kind != rt::ControlKind::Label && kind != rt::ControlKind::Image && kind != rt::ControlKind::Shape) continue;
        QWidget* widget = window.widgetOf(*control);
        if (!widget || !widget->isVisibleTo(&window) || widget->rect().isEmpty()) continue;
        parts.push_back(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    }
    return parts;
}

}  // namespace

// A window that belongs to another goes by its owner wherever the owner is now (see placeOwnedWindow); its own
// place, which it takes where no side of the owner has room, is the one its design gives.
void WindowPlacement::placeByOwner(FormWindow& window, FormWindow& owner, const QRect& area) {
    const rt::FormDesign& design = window.form().design();
    QMargins margins = frameMarginsOf(window);
    // Its own fixed size: a hidden window's size as the window system last reported it may be anything (KWin
    // leaves 1 x 1 pixel to one it unmapped).
    QSize inside = window.minimumSize() == window.maximumSize() ? window.minimumSize() : window.size();
    QSize size = inside.grownBy(margins);
    QRect ownerFrame = withFrame(owner);
    QRect own(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    if (design.position == rt::StartPosition::Manual) {
        QPoint offset = offsetFromCentredOwner(QPointF(design.left, design.top),
                                               QSizeF(owner.form().width(), owner.form().height()), scale_());
        own.moveTopLeft(ownerFrame.topLeft() + offset);
    } else if (design.position == rt::StartPosition::CenterOwner) {
        own.moveCenter(ownerFrame.center());
    }
    QRect frame = placeOwnedWindow(area, ownerFrame, own, shownPartsOf(owner));
    // Its inside is placed, which every window manager keeps where it is told (Qt's own idea of the frame may lag
    // behind the window manager's).
    window.setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), inside));
}

// The window's own place on the screen, scaled with the game; on a screen too small for it at that scale it is
// pulled back inside, so that no part of it is out of reach.
void WindowPlacement::placeWithOwnPlace(FormWindow& window, const QRect& area) {
    const rt::FormDesign& design = window.form().design();
    const int scale = scale_();
    QSize size = window.size();
    QPoint at = area.topLeft() + QPoint(toPixels(design.left, scale), toPixels(design.top, scale));
    window.winId();  // the native window exists now, so its frame is known where the platform knows it
    QSize outside = withFrame(window).size().expandedTo(size);
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outside.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outside.height())));
    window.move(at);
}

// A window made ahead goes to its place beside its owner once the owner shows (when it is made, or when the owner
// opens): its first opening, in the middle of a battle, then does not move it. A move is a wait for the X server, and
// Qt asks again about the frame of a window that has moved (three more waits). Each opening still places it anew,
// beside the owner where it is then.
void WindowPlacement::placeAhead(FormWindow& window) {
    if (!stack_.ownerWindowOf(window.form())) return;
    place(window);
    // Qt moves a hidden window's native window only when it shows it: moved now.
    window.windowHandle()->setGeometry(window.geometry());
}

QMargins WindowPlacement::frameMarginsOf(FormWindow& window) {
    const rt::Border border = window.form().design().border;
    if (border == rt::Border::None) return {};
    window.winId();
    if (std::optional<QMargins> seen = seenFrame(window)) return *seen;
    auto known = frames_.find(static_cast<int>(border));
    if (known != frames_.end()) return known->second;
    // Asked of the window manager before the window is mapped, so that it opens at its place at once. No frame at
    // all is no answer: some window managers say so of a window they have not framed yet (mutter).
    std::optional<QMargins> asked = x11::requestFrameExtents(*window.windowHandle());
    if (asked && !asked->isNull()) {
        frames_[static_cast<int>(border)] = *asked;
        return *asked;
    }
    return frameMargins_;
}

// Where the window manager does not tell the frame before mapping, it is learnt from the windows it has framed.
void WindowPlacement::learnFrameMargins() {
    for (FormWindow* window : stack_.windows()) {
        const rt::Border border = window->form().design().border;
        if (!window->isVisible() || border == rt::Border::None) continue;
        std::optional<QMargins> seen = seenFrame(*window);
        if (!seen) continue;
        frames_.try_emplace(static_cast<int>(border), *seen);
        if (frameMargins_.isNull()) frameMargins_ = *seen;
    }
}

void WindowPlacement::rememberScreenOf(FormWindow& window) {
    if (QScreen* screen = screenUnder(window)) lastScreen_ = screen;
}

QScreen* WindowPlacement::screenFor(FormWindow& window) const {
    if (FormWindow* owner = stack_.ownerWindowOf(window.form())) {
        if (QScreen* screen = screenUnder(*owner)) return screen;
    }
    if (lastScreen_ && QGuiApplication::screens().contains(lastScreen_.data())) return lastScreen_;
    return QGuiApplication::primaryScreen();
}

}  // namespace valdoria::qt
