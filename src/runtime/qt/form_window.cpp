#include "runtime/qt/form_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace valdoria::qt {

namespace {

QColor toQColor(rt::Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A window's own number properties, read without loading it (the render draws windows that are not loaded).
double formNumber(rt::Form& form, std::string_view prop) {
    auto text = form.getProperty(prop);
    auto n = text ? rt::parseNumber(*text) : std::nullopt;
    return n ? *n : 0;
}

bool isWindowed(rt::ControlKind kind) {
    return kind == rt::ControlKind::Frame || kind == rt::ControlKind::OptionButton ||
           kind == rt::ControlKind::ComboBox;
}

// The face of a frame, an option button and a dialog.
constexpr rt::Color kButtonShadow = 0x808080;
constexpr rt::Color kButtonHighlight = 0xFFFFFF;

// The gauge bar's hatch: one 8 x 8 tile of a rising diagonal, drawn at the scale so that it stays crisp.
QPixmap hatchTile(rt::Color lines, int scale) {
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    for (int i = 0; i < 8; ++i) tile.setPixelColor(i, 7 - i, toQColor(lines));
    return QPixmap::fromImage(tile.scaled(8 * scale, 8 * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// The window's inside: its back colour, its background picture, and clicks on the background.
class InsideWidget : public QWidget {
public:
    InsideWidget(rt::Form& form, int scale, const WindowEvents& events, QWidget* parent)
        : QWidget(parent), form_(form), scale_(scale), events_(events) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), toQColor(form_.design().backColor));
        const rt::Picture& picture = form_.design().picture;
        if (!picture.empty()) {
            QPixmap pixmap = scaledPicture(picture, scale_);
            if (!pixmap.isNull()) p.drawPixmap(0, 0, pixmap);
        }
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && events_.formClicked) {
            events_.formClicked(form_);
        }
    }

private:
    rt::Form& form_;
    int scale_;
    const WindowEvents& events_;
};

// Labels, images, shapes and frames: drawn by hand, so that pixel art stays crisp and transparent labels show
// what lies below them.
class PaintedControl : public QWidget {
public:
    PaintedControl(rt::Control& control, int scale, const WindowEvents& events, QWidget* parent)
        : QWidget(parent), control_(control), scale_(scale), events_(events) {
        // A shape never takes the mouse: clicks on it fall to what lies below.
        if (control.kind() == rt::ControlKind::Shape) setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void refresh() {
        // A disabled label or image lets clicks through to the window, as the runtime's own windows do.
        if (control_.kind() != rt::ControlKind::Shape) {
            setAttribute(Qt::WA_TransparentForMouseEvents, !control_.box().enabled);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        switch (control_.kind()) {
            case rt::ControlKind::Label: paintLabel(p, static_cast<rt::Label&>(control_)); break;
            case rt::ControlKind::Image: paintImage(p, static_cast<rt::Image&>(control_)); break;
            case rt::ControlKind::Shape: paintShape(p, static_cast<rt::Shape&>(control_)); break;
            case rt::ControlKind::Frame: paintFrame(p, static_cast<rt::Frame&>(control_)); break;
            default: break;
        }
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            events_.controlClicked) {
            events_.controlClicked(control_);
        }
    }

private:
    void paintLabel(QPainter& p, rt::Label& label) {
        const rt::LabelDesign& d = label.props();
        if (d.backStyle != 0) p.fillRect(rect(), toQColor(d.backColor));
        if (d.caption.empty()) return;
        p.setFont(gameFont(d.font, scale_));
        int flags = Qt::AlignTop | Qt::TextWordWrap;
        flags |= d.align == rt::Align::Left ? Qt::AlignLeft : d.align == rt::Align::Right ? Qt::AlignRight
                                                                                        : Qt::AlignHCenter;
        QString text = qs(d.caption);
        if (!label.box().enabled) {
            // Greyed text: a light copy one pixel down and right under a grey one.
            p.setPen(toQColor(kButtonHighlight));
            p.drawText(rect().translated(scale_, scale_), flags, text);
            p.setPen(toQColor(kButtonShadow));
        } else {
            p.setPen(toQColor(d.foreColor));
        }
        p.drawText(rect(), flags, text);
    }

    void paintImage(QPainter& p, rt::Image& image) {
        const rt::Picture& picture = image.props().picture;
        if (picture.empty()) return;
        QPixmap pixmap = scaledPicture(picture, scale_);
        if (!pixmap.isNull()) p.drawPixmap(0, 0, pixmap);
    }

    void paintShape(QPainter& p, rt::Shape& shape) {
        const rt::ShapeDesign& d = shape.props();
        if (d.backStyle != 0) p.fillRect(rect(), toQColor(d.backColor));
        if (d.fillStyle == rt::FillStyle::Solid) {
            p.fillRect(rect(), toQColor(d.fillColor));
        } else if (d.fillStyle == rt::FillStyle::DiagonalHatch) {
            p.fillRect(rect(), QBrush(hatchTile(d.fillColor, scale_)));
        }
        // The outline lies inside the shape's box, one pixel (times the scale) wide.
        QColor border = toQColor(d.borderColor);
        int w = width(), h = height(), t = scale_;
        p.fillRect(0, 0, w, t, border);
        p.fillRect(0, h - t, w, t, border);
        p.fillRect(0, 0, t, h, border);
        p.fillRect(w - t, 0, t, h, border);
    }

    void paintFrame(QPainter& p, rt::Frame& frame) {
        const rt::FrameDesign& d = frame.props();
        p.fillRect(rect(), toQColor(rt::colors::ButtonFace));
        QFont font = gameFont(d.font, scale_);
        QFontMetrics metrics(font);
        int t = scale_;
        int lineTop = metrics.height() / 2;
        // An etched box: a grey line with a light one beside it.
        p.setPen(Qt::NoPen);
        QRect box(0, lineTop, width() - t, height() - lineTop - t);
        for (auto [color, offset] : {std::pair{kButtonShadow, 0}, std::pair{kButtonHighlight, t}}) {
            QRect r = box.translated(offset, offset);
            QColor c = toQColor(color);
            p.fillRect(r.left(), r.top(), r.width(), t, c);
            p.fillRect(r.left(), r.bottom() - t + 1, r.width(), t, c);
            p.fillRect(r.left(), r.top(), t, r.height(), c);
            p.fillRect(r.right() - t + 1, r.top(), t, r.height(), c);
        }
        if (d.caption.empty()) return;
        QString text = qs(d.caption);
        QRect textRect(8 * t, 0, metrics.horizontalAdvance(text) + 2 * t, metrics.height());
        p.fillRect(textRect, toQColor(rt::colors::ButtonFace));
        p.setFont(font);
        p.setPen(toQColor(rt::colors::ButtonText));
        p.drawText(textRect, Qt::AlignCenter, text);
    }

    rt::Control& control_;
    int scale_;
    const WindowEvents& events_;
};

// An option button: Qt's radio button, whose checked state always follows the runtime's Value.
class OptionWidget : public QRadioButton {
public:
    OptionWidget(rt::OptionButton& option, int scale, const WindowEvents& events, QWidget* parent)
        : QRadioButton(parent), option_(option) {
        setAutoExclusive(false);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, toQColor(rt::colors::ButtonFace));
        pal.setColor(QPalette::WindowText, toQColor(rt::colors::ButtonText));
        setPalette(pal);
        setFont(gameFont({}, scale));
        connect(this, &QAbstractButton::clicked, this, [this, &events] {
            if (events.controlClicked) events.controlClicked(option_);
        });
    }
    void refresh() {
        QSignalBlocker block(this);
        setText(qs(option_.props().caption));
        setChecked(option_.props().value);
        setEnabled(option_.box().enabled);
    }

private:
    rt::OptionButton& option_;
};

// A drop-down list. Its entries, selection and text follow the runtime; a user's pick (also of the entry already
// shown) and typing go back to it.
class ComboWidget : public QComboBox {
public:
    ComboWidget(rt::ComboBox& combo, int scale, const WindowEvents& events, QWidget* parent)
        : QComboBox(parent), combo_(combo) {
        const rt::ComboDesign& d = combo.props();
        setEditable(d.style == rt::ComboStyle::DropdownCombo);
        setInsertPolicy(QComboBox::NoInsert);
        setFont(gameFont(d.font, scale));
        QPalette pal = palette();
        for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window}) pal.setColor(role, toQColor(d.backColor));
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
            pal.setColor(role, toQColor(d.foreColor));
        }
        setPalette(pal);
        connect(this, &QComboBox::activated, this, [this, &events](int index) {
            if (events.comboPicked) events.comboPicked(combo_, index);
        });
        connect(this, &QComboBox::editTextChanged, this, [this, &events](const QString& text) {
            if (events.comboTyped) events.comboTyped(combo_, text);
        });
    }
    void refresh() {
        QSignalBlocker block(this);
        const rt::ComboDesign& d = combo_.props();
        bool same = count() == static_cast<int>(d.items.size());
        for (int i = 0; same && i < count(); ++i) same = itemText(i) == qs(d.items[static_cast<size_t>(i)]);
        if (!same) {
            clear();
            for (const std::string& item : d.items) addItem(qs(item));
        }
        setCurrentIndex(d.listIndex);
        if (isEditable() && currentText() != qs(d.text)) setEditText(qs(d.text));
        setEnabled(combo_.box().enabled);
    }

private:
    rt::ComboBox& combo_;
};

}  // namespace

// A size or place written from outside (the console's `set`) may be any finite number: held to a million pixels
// either way, far beyond any screen, so that it always fits an int.
int toPixels(double twips, int scale) {
    return static_cast<int>(std::lround(std::clamp(twips * scale / rt::kTwipsPerPixel, -1e6, 1e6)));
}

QPixmap scaledPicture(const rt::Picture& picture, int scale) {
    static QHash<QString, QPixmap> cache;
    QString key = qs(picture.resource) + QLatin1Char('@') + QString::number(scale);
    auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    QImage image(qs(picture.resource));
    QPixmap pixmap;
    if (!image.isNull()) {
        pixmap = QPixmap::fromImage(
            image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    cache.insert(key, pixmap);
    return pixmap;
}

QString fontFamilyFor(const std::string& designFamily) {
    // The fonts carried in the executable: a plain sans for the system's dialog font and a narrow one for the
    // titles' condensed face. When the build found none, the system's own sans stands in.
    static const QString sans = [] {
        QString family;
        for (const char* file : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
                                 ":/fonts/LiberationSansNarrow-Regular.ttf", ":/fonts/LiberationSansNarrow-Bold.ttf"}) {
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
        return QStringLiteral("Liberation Sans");
    }();
    if (designFamily.rfind("News Gothic", 0) == 0) return QStringLiteral("Liberation Sans Narrow");
    return sans;
}

QFont gameFont(const rt::Font& font, int scale) {
    QFont f(fontFamilyFor(font.family));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * 96.0 / 72.0 * scale))));
    f.setBold(font.bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

Qt::WindowFlags windowFlagsFor(const rt::FormDesign& design) {
    switch (design.border) {
        case rt::Border::None: return Qt::Window | Qt::FramelessWindowHint;
        case rt::Border::SizableToolWindow: {
            Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (design.controlBox) flags |= Qt::WindowCloseButtonHint;
            return flags;
        }
        case rt::Border::FixedSingle:
        case rt::Border::FixedDialog: {
            Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (design.controlBox) flags |= Qt::WindowCloseButtonHint;
            return flags;
        }
    }
    return Qt::Window;
}

FormWindow::FormWindow(rt::Form& form, int scale, WindowEvents events, QWidget* parent)
    : QWidget(parent), form_(form), scale_(scale), events_(std::move(events)), loadSequence_(form.loadSequence()) {
    fontFamilyFor({});
    build();
    syncAll();
}

// The window may outlive the runtime's window it shows (it is deleted later, after the event that dropped it):
// its widgets must not report anything while they go.
FormWindow::~FormWindow() {
    for (auto& [control, widget] : widgets_) widget->blockSignals(true);
    for (auto& [item, action] : actions_) action->blockSignals(true);
}

void FormWindow::build() {
    if (!form_.topMenus().empty()) buildMenus();
    inside_ = new InsideWidget(form_, scale_, events_, this);

    // Every control first on the window's inside, then into its container.
    for (rt::Control* c : form_.controls()) {
        QWidget* w = nullptr;
        switch (c->kind()) {
            case rt::ControlKind::Label:
            case rt::ControlKind::Image:
            case rt::ControlKind::Shape:
            case rt::ControlKind::Frame: w = new PaintedControl(*c, scale_, events_, inside_); break;
            case rt::ControlKind::OptionButton:
                w = new OptionWidget(static_cast<rt::OptionButton&>(*c), scale_, events_, inside_);
                break;
            case rt::ControlKind::ComboBox:
                w = new ComboWidget(static_cast<rt::ComboBox&>(*c), scale_, events_, inside_);
                break;
            default: break;  // menus are in the bar; timers and the MIDI control have no widget
        }
        if (w) widgets_[c] = w;
    }
    for (auto& [control, widget] : widgets_) {
        if (control->container()) {
            auto it = widgets_.find(control->container());
            if (it != widgets_.end()) widget->setParent(it->second);
        }
    }
    // Stacking: the drawn controls in design order (later ones on top), the windowed controls above them all.
    for (bool windowed : {false, true}) {
        for (rt::Control* c : form_.controls()) {
            auto it = widgets_.find(c);
            if (it != widgets_.end() && isWindowed(c->kind()) == windowed) it->second->raise();
        }
    }
}

void FormWindow::buildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    menuBar_->setFont(gameFont({}, scale_));
    std::function<void(rt::MenuItem*, QMenu*)> addChildren = [&](rt::MenuItem* parent, QMenu* menu) {
        for (rt::MenuItem* child : parent->children()) {
            QAction* action = nullptr;
            if (child->props().caption == "-") {
                action = menu->addSeparator();
            } else if (!child->children().empty()) {
                QMenu* sub = menu->addMenu(qs(child->props().caption));
                addChildren(child, sub);
                action = sub->menuAction();
            } else {
                action = menu->addAction(qs(child->props().caption));
                connect(action, &QAction::triggered, this, [this, child] {
                    if (events_.menuTriggered) events_.menuTriggered(*child);
                });
            }
            actions_[child] = action;
        }
    };
    for (rt::MenuItem* top : form_.topMenus()) {
        QAction* action = nullptr;
        if (top->children().empty()) {
            action = menuBar_->addAction(qs(top->props().caption));
            connect(action, &QAction::triggered, this, [this, top] {
                if (events_.menuTriggered) events_.menuTriggered(*top);
            });
        } else {
            QMenu* menu = new QMenu(qs(top->props().caption), menuBar_);
            menu->setFont(gameFont({}, scale_));
            addChildren(top, menu);
            action = menuBar_->addMenu(menu);
        }
        actions_[top] = action;
    }
}

void FormWindow::syncForm() {
    const rt::FormDesign& design = form_.design();
    int w = toPixels(formNumber(form_, "Width"), scale_);
    int h = toPixels(formNumber(form_, "Height"), scale_);
    setFixedSize(w, h);
    // The window's height holds its menu bar; the controls sit below the bar.
    int barHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, w, barHeight);
    inside_->setGeometry(0, barHeight, w, h - barHeight);
    setWindowTitle(qs(form_.getProperty("Caption").value_or(design.caption)));
    if (!design.icon.empty()) {
        QPixmap icon = scaledPicture(design.icon, 1);
        if (!icon.isNull()) setWindowIcon(QIcon(icon));
    }
    if (form_.loaded()) {
        const rt::Picture& pointer = form_.mouseIcon();
        if (!(pointer == cursorPicture_)) {
            cursorPicture_ = pointer;
            QPixmap pixmap = pointer.empty() ? QPixmap() : scaledPicture(pointer, scale_);
            if (pixmap.isNull()) unsetCursor();
            else setCursor(QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2));  // hot spot in the centre
        }
    }
}

void FormWindow::syncControl(rt::Control& control) {
    if (control.kind() == rt::ControlKind::MenuItem) {
        syncMenu(static_cast<rt::MenuItem&>(control));
        return;
    }
    auto it = widgets_.find(&control);
    if (it == widgets_.end()) return;
    QWidget* w = it->second;
    const rt::Box& b = control.box();
    bool visible = b.visible;
    if (control.kind() == rt::ControlKind::Image) {
        const rt::Picture& picture = static_cast<rt::Image&>(control).props().picture;
        visible = visible && !picture.empty();  // an image with no picture shows nothing
    }
    w->setGeometry(toPixels(b.left, scale_), toPixels(b.top, scale_), toPixels(b.width, scale_),
                   toPixels(b.height, scale_));
    switch (control.kind()) {
        case rt::ControlKind::OptionButton: static_cast<OptionWidget*>(w)->refresh(); break;
        case rt::ControlKind::ComboBox: static_cast<ComboWidget*>(w)->refresh(); break;
        default: static_cast<PaintedControl*>(w)->refresh(); break;
    }
    w->setVisible(visible);
}

void FormWindow::syncMenu(rt::MenuItem& item) {
    auto it = actions_.find(&item);
    if (it == actions_.end()) return;
    QAction* action = it->second;
    const rt::MenuDesign& d = item.props();
    QSignalBlocker block(action);
    if (d.caption != "-") action->setText(qs(d.caption));
    // Only a checked item is checkable, so that an unchecked one shows no empty box.
    action->setCheckable(d.checked);
    action->setChecked(d.checked);
    action->setEnabled(item.box().enabled);
    action->setVisible(item.box().visible);
}

void FormWindow::syncAll() {
    syncForm();
    for (rt::Control* c : form_.controls()) syncControl(*c);
}

QWidget* FormWindow::widgetOf(const rt::Control& control) const {
    auto it = widgets_.find(&control);
    return it == widgets_.end() ? nullptr : it->second;
}

QAction* FormWindow::actionOf(const rt::MenuItem& item) const {
    auto it = actions_.find(&item);
    return it == actions_.end() ? nullptr : it->second;
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The runtime decides whether the window closes; the host hides or deletes it afterwards.
    event->ignore();
    if (events_.closeRequested) events_.closeRequested(form_);
}

}  // namespace valdoria::qt

#if defined(__SANITIZE_ADDRESS__)
// In a build with the address sanitizer, leaks of system libraries that are not the game's: the font configuration
// library keeps caches it never frees once Qt has asked it for fonts, and the D-Bus library keeps a block from the
// session bus connection Qt makes at start. Defined beside the window code, which every program showing or drawing a
// window links, so that the game itself gets it as well as the console and the tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif
