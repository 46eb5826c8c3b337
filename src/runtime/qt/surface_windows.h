#pragma once
#include <QGraphicsView>
#include <QObject>
#include <QPointer>
#include <functional>
#include <unordered_map>

#include "runtime/qt/window_stack.h"

class QGraphicsProxyWidget;
class QGraphicsScene;
class QScreen;

namespace valdoria::qt {

// How large the game shows on a screen in full screen: the whole scale its windows are laid out at, and the smooth
// step the surface shows them at on top (1 for none).
struct SurfaceFit {
    int scale = 1;
    double step = 1.0;
};
// The largest size at which a window `pixels` large at scale 1 fits `screen`: a whole scale where one comes within
// a tenth of it, else that size by the sharp method (laid out at the whole scale above, brought down one step).
SurfaceFit fitOnScreen(QSize pixels, QSize screen);

// The game's windows drawn inside one surface that covers the screen: the window the others belong to (the battle
// window, or the title before it) in the middle, as large as fits, on black, and every other window inside the
// surface at the place the game gives it beside its owner, above what it belongs to. No window manager places,
// stacks or focuses them: the surface gives the keyboard to the window the game says has it.
class SurfaceWindows : public QObject, public WindowStack {
public:
    // `fitChanged` runs when the screen (its size, or the screen itself) changed and the windows are to be made
    // again at the new fit.
    explicit SurfaceWindows(std::function<void()> fitChanged);
    ~SurfaceWindows() override;

    // The scale the windows are to be made at on this screen.
    int scale() const { return fit_.scale; }
    QGraphicsView& view() { return *view_; }
    // A menu or list open inside the surface (the topmost), or null.
    QWidget* openPopup() const;
    // Where a window's point is on the screen.
    QPoint toScreen(const FormWindow& window, QPoint inWindow) const;

    FormWindow* windowOf(const rt::Form& form) const override;
    std::vector<FormWindow*> windows() const override;
    FormWindow* make(rt::Form& form, int scale, WindowEvents events) override;
    FormWindow* makeAhead(rt::Form&, int, WindowEvents) override { return nullptr; }
    bool takeMadeAhead(FormWindow&) override { return false; }
    std::vector<FormWindow*> madeAhead() const override { return {}; }
    void drop(const rt::Form& form) override;
    void dropAll() override;
    void keepWithOwner(FormWindow& window) override;
    void open(FormWindow& window, bool takesKeyboard) override;
    void close(FormWindow& window) override;
    void bringBack(FormWindow& window) override;
    void bringBackOwnedBy(FormWindow&) override {}
    void keepOwnedWindowsReachable(FormWindow&, QEvent::Type) override {}
    FormWindow* ownerWindowOf(const rt::Form& form) const override;
    FormWindow* activeWindow() const override;
    bool nativeWindows() const override { return false; }
    bool place(FormWindow& window) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToScreen();
    QGraphicsProxyWidget* proxyOf(const FormWindow& window) const;
    void raiseAboveOwner(FormWindow& window);

    std::function<void()> fitChanged_;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsView* view_ = nullptr;
    QPointer<QScreen> screen_;
    SurfaceFit fit_;
    FormWindows windows_;
    qreal nextZ_ = 1;
};

}  // namespace valdoria::qt
