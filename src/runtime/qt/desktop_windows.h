#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <unordered_map>

#include "runtime/qt/platform.h"
#include "runtime/qt/window_stack.h"

namespace valdoria::qt {

// The game's windows as the desktop's own top-level windows, stacked by the window manager: a window that belongs
// to another is transient for it.
class DesktopWindows : public QObject, public WindowStack {
public:
    explicit DesktopWindows(Platform platform);
    ~DesktopWindows() override;

    FormWindow* windowOf(const rt::Form& form) const override;
    std::vector<FormWindow*> windows() const override;
    FormWindow* make(rt::Form& form, int scale, WindowEvents events) override;
    FormWindow* makeAhead(rt::Form& form, int scale, WindowEvents events) override;
    bool takeMadeAhead(FormWindow& window) override { return prepared_.remove(&window); }
    std::vector<FormWindow*> madeAhead() const override;
    void drop(const rt::Form& form) override;
    void dropAll() override;
    void keepWithOwner(FormWindow& window) override;
    void open(FormWindow& window, bool takesKeyboard) override;
    void close(FormWindow& window) override;
    void bringBack(FormWindow& window) override;
    void bringBackOwnedBy(FormWindow& owner) override;
    void keepOwnedWindowsReachable(FormWindow& window, QEvent::Type change) override;
    FormWindow* ownerWindowOf(const rt::Form& form) const override;
    FormWindow* activeWindow() const override;

private:
    void releaseHidden();

    Platform platform_;
    QTimer releaseTimer_;  // hidden windows give back their screen memory when it runs
    FormWindows windows_;
    // Windows made for forms loaded hidden, not shown yet: they keep their native window until they first open.
    QSet<FormWindow*> prepared_;
};

}  // namespace valdoria::qt
