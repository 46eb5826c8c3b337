#include "runtime/qt/surface_windows.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "runtime/qt/placement.h"
#include "runtime/runtime.h"

namespace valdoria::qt {

namespace {

// A whole scale counts where it comes within this share of the largest size that fits.
constexpr double kWholeWithin = 0.9;

QRect rectOf(const QGraphicsProxyWidget& proxy) { return proxy.geometry().toAlignedRect(); }

}  // namespace

SurfaceFit fitOnScreen(QSize pixels, QSize screen) {
    if (pixels.isEmpty() || screen.isEmpty()) return {};
    const double largest = std::min(static_cast<double>(screen.width()) / pixels.width(),
                                    static_cast<double>(screen.height()) / pixels.height());
    if (largest < 1) return {1, largest};
    const int whole = static_cast<int>(std::floor(largest));
    if (whole >= kWholeWithin * largest) return {whole, 1.0};
    const int above = static_cast<int>(std::ceil(largest));
    return {above, largest / above};
}

SurfaceWindows::SurfaceWindows(std::function<void()> fitChanged) : fitChanged_(std::move(fitChanged)) {
    scene_ = new QGraphicsScene(this);
    scene_->setBackgroundBrush(Qt::black);
    view_ = new QGraphicsView(scene_);
    view_->setObjectName(QStringLiteral("surface"));
    view_->setWindowTitle(QStringLiteral("Valdoria"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::black);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setRenderHint(QPainter::SmoothPixmapTransform);
    view_->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    screen_ = QGuiApplication::primaryScreen();
    fitToScreen();
    if (screen_) {
        connect(screen_, &QScreen::geometryChanged, this, [this] { fitToScreen(); });
    }
    // A list's popup or a menu opens where Qt finds room on the screen, which inside the surface may be outside it.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen* gone) {
        if (gone != screen_) return;
        screen_ = QGuiApplication::primaryScreen();
        if (screen_) connect(screen_, &QScreen::geometryChanged, this, [this] { fitToScreen(); });
        fitToScreen();
    });
}

SurfaceWindows::~SurfaceWindows() {
    for (auto& [form, window] : windows_.byForm) {
        if (QGraphicsProxyWidget* proxy = window ? proxyOf(*window) : nullptr) delete proxy;
    }
    delete view_;
}

// The battle window is the largest of the game's windows: the fit is the battle window's, on the whole screen. A
// change of the screen's size that changes the fit makes the windows again; otherwise they are placed again.
void SurfaceWindows::fitToScreen() {
    const QRect area = screen_ ? screen_->geometry() : QRect(0, 0, 800, 600);
    const SurfaceFit fit = fitOnScreen(QSize(477, 518), area.size());
    const bool changed = fit.scale != fit_.scale || std::abs(fit.step - fit_.step) > 1e-9;
    fit_ = fit;
    view_->setGeometry(area);
    view_->resetTransform();
    view_->scale(fit_.step, fit_.step);
    scene_->setSceneRect(0, 0, area.width() / fit_.step, area.height() / fit_.step);
    if (view_->isVisible()) view_->showFullScreen();
    if (changed && !windows_.byForm.empty() && fitChanged_) {
        fitChanged_();
        return;
    }
    for (auto& [form, window] : windows_.byForm) {
        if (window && window->isVisible()) place(*window);
    }
}

// A popup (a list's, a menu) or a question shown inside the surface is kept inside it, as the screen keeps it.
bool SurfaceWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || dynamic_cast<FormWindow*>(widget)) return false;
    QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget();
    if (!proxy || proxy->scene() != scene_) return false;
    QMetaObject::invokeMethod(
        this,
        [this, proxy = QPointer<QGraphicsProxyWidget>(proxy)] {
            if (!proxy) return;
            const QRect area = scene_->sceneRect().toAlignedRect();
            const QRect shown = proxy->sceneBoundingRect().toAlignedRect();
            if (area.contains(shown)) return;
            const QPointF inside = pulledInside(area, shown).topLeft();
            // A popup's place is its window's: it moves as a child of that window's own.
            proxy->setPos(proxy->parentItem() ? proxy->parentItem()->mapFromScene(inside) : inside);
            proxy->setZValue(nextZ_++);
        },
        Qt::QueuedConnection);
    return false;
}

QGraphicsProxyWidget* SurfaceWindows::proxyOf(const FormWindow& window) const { return window.graphicsProxyWidget(); }

QWidget* SurfaceWindows::openPopup() const {
    for (QGraphicsItem* item : scene_->items(Qt::DescendingOrder)) {
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        QWidget* widget = proxy ? proxy->widget() : nullptr;
        if (widget && widget->isVisible() && widget->windowType() == Qt::Popup) return widget;
    }
    return nullptr;
}

QPoint SurfaceWindows::toScreen(const FormWindow& window, QPoint inWindow) const {
    QGraphicsProxyWidget* proxy = proxyOf(window);
    if (!proxy) return inWindow;
    return view_->viewport()->mapToGlobal(view_->mapFromScene(proxy->mapToScene(QPointF(inWindow))));
}

FormWindow* SurfaceWindows::windowOf(const rt::Form& form) const { return windows_.of(form); }

std::vector<FormWindow*> SurfaceWindows::windows() const { return windows_.all(); }

// Each window is a widget of its own, drawn into the surface: at a step below 1 it is drawn at its whole scale into
// a picture of its own and that picture brought down smoothly (the sharp method).
FormWindow* SurfaceWindows::make(rt::Form& form, int scale, WindowEvents events) {
    auto* window = new FormWindow(form, scale, std::move(events));
    window->hide();
    QGraphicsProxyWidget* proxy = scene_->addWidget(window);
    proxy->setCacheMode(fit_.step < 1.0 ? QGraphicsItem::ItemCoordinateCache : QGraphicsItem::NoCache);
    windows_.byForm[&form] = window;
    return window;
}

void SurfaceWindows::drop(const rt::Form& form) {
    auto it = windows_.byForm.find(&form);
    if (it == windows_.byForm.end()) return;
    if (FormWindow* window = it->second) {
        window->hide();
        // It may be the window whose event is being handled right now; the proxy takes the widget with it.
        if (QGraphicsProxyWidget* proxy = proxyOf(*window)) proxy->deleteLater();
        else window->deleteLater();
    }
    windows_.byForm.erase(it);
}

void SurfaceWindows::dropAll() {
    while (!windows_.byForm.empty()) drop(*windows_.byForm.begin()->first);
}

void SurfaceWindows::keepWithOwner(FormWindow&) {}

void SurfaceWindows::raiseAboveOwner(FormWindow& window) {
    if (QGraphicsProxyWidget* proxy = proxyOf(window)) proxy->setZValue(nextZ_++);
}

void SurfaceWindows::open(FormWindow& window, bool takesKeyboard) {
    if (!view_->isVisible()) {
        view_->showFullScreen();
        view_->activateWindow();
    }
    window.show();
    raiseAboveOwner(window);
    if (!takesKeyboard) return;
    if (QGraphicsProxyWidget* proxy = proxyOf(window)) {
        scene_->setActiveWindow(proxy);
        proxy->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void SurfaceWindows::close(FormWindow& window) { window.hide(); }

void SurfaceWindows::bringBack(FormWindow& window) {
    if (!window.isVisible()) window.show();
}

FormWindow* SurfaceWindows::ownerWindowOf(const rt::Form& form) const { return windows_.shownOwnerOf(form); }

FormWindow* SurfaceWindows::activeWindow() const {
    if (QGraphicsWidget* active = scene_->activeWindow()) {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(active)) {
            if (auto* window = dynamic_cast<FormWindow*>(proxy->widget())) return window;
        }
    }
    for (auto& [form, window] : windows_.byForm) {
        if (window && window->isVisible()) return window;
    }
    return nullptr;
}

// The window the others belong to in the middle of the surface. A window with a place of its own beside its owner
// (the command window) goes against the owner's right edge, its bottom level with the owner's bottom, in the black
// beside it; where that is too narrow, against the surface's right edge, over as little of the owner's edge as it
// must, so that it covers no monster, name or party row. Any other window is centred on its owner, else on the
// surface.
bool SurfaceWindows::place(FormWindow& window) {
    QGraphicsProxyWidget* proxy = proxyOf(window);
    if (!proxy) return false;
    const QRect area = scene_->sceneRect().toAlignedRect();
    const QSize size = window.size();
    const rt::FormDesign& design = window.form().design();
    FormWindow* owner = ownerWindowOf(window.form());
    QGraphicsProxyWidget* ownerProxy = owner ? proxyOf(*owner) : nullptr;
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (ownerProxy && design.position == rt::StartPosition::Manual && !design.ownedBy.empty()) {
        const QRect ownerRect = rectOf(*ownerProxy);
        at = QPoint(std::min(ownerRect.right() + 1, area.right() + 1 - size.width()),
                    ownerRect.bottom() + 1 - size.height());
    } else if (ownerProxy) {
        at = rectOf(*ownerProxy).center() - QPoint(size.width() / 2, size.height() / 2);
    }
    proxy->setPos(pulledInside(area, QRect(at, size)).topLeft());
    return true;
}

}  // namespace valdoria::qt
