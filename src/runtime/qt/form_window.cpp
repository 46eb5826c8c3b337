#include "runtime/qt/form_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "runtime/qt/sharp_scale.h"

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
            // The background is the window's own, not the shared cache's: it goes when the window does.
            if (background_.isNull()) background_ = loadPicture(picture);
            drawPicturePart(p, background_, scale_, event->rect());
        }
    }

public:
    void dropBackground() { background_ = QPixmap(); }

protected:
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
    QPixmap background_;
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
        if (control_.kind() == rt::ControlKind::Label) caption_ = qs(static_cast<rt::Label&>(control_).props().caption);
        if (control_.kind() == rt::ControlKind::Image) {
            // A picture without transparency that covers the whole image hides what lies below it: Qt then
            // paints nothing below it when the image or a label above it changes.
            const rt::Picture& picture = static_cast<rt::Image&>(control_).props().picture;
            QPixmap pixmap = picture.empty() ? QPixmap() : sharedPicture(picture);
            bool opaque = !pixmap.isNull() && !pixmap.hasAlphaChannel() &&
                          QRect(QPoint(), pixmap.size() * scale_).contains(rect());
            setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        }
        update();
    }
    // The text a label shows since its last refresh.
    const QString& caption() const { return caption_; }
    // A label's look while it is highlighted; its own when the colours are invalid.
    void setHighlight(const TextHighlight& look) {
        highlight_ = look;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        switch (control_.kind()) {
            case rt::ControlKind::Label: paintLabel(p, static_cast<rt::Label&>(control_)); break;
            case rt::ControlKind::Image: paintImage(p, static_cast<rt::Image&>(control_), event->rect()); break;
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
        if (caption_.isEmpty()) return;
        p.setFont(designFont(d.font));
        int flags = Qt::AlignTop | Qt::TextWordWrap;
        flags |= d.align == rt::Align::Left ? Qt::AlignLeft : d.align == rt::Align::Right ? Qt::AlignRight
                                                                                        : Qt::AlignHCenter;
        const QString& text = caption_;
        if (!label.box().enabled) {
            // Greyed text: a light copy one pixel down and right under a grey one.
            p.setPen(toQColor(kButtonHighlight));
            p.drawText(rect().translated(scale_, scale_), flags, text);
            p.setPen(toQColor(kButtonShadow));
        } else if (highlight_.text.isValid()) {
            p.setPen(highlight_.glow);
            for (QPoint by : {QPoint(scale_, 0), QPoint(-scale_, 0), QPoint(0, scale_), QPoint(0, -scale_)}) {
                p.drawText(rect().translated(by), flags, text);
            }
            p.setPen(highlight_.text);
        } else {
            p.setPen(toQColor(d.foreColor));
        }
        p.drawText(rect(), flags, text);
    }

    void paintImage(QPainter& p, rt::Image& image, const QRect& dirty) {
        const rt::Picture& picture = image.props().picture;
        if (picture.empty()) return;
        drawPicturePart(p, sharedPicture(picture), scale_, dirty);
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
        const QFont& font = designFont(d.font);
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

    // A design's font never changes: made at the first paint (looking up the fonts before the window first shows
    // would hold its showing up), not at every one.
    const QFont& designFont(const rt::Font& design) {
        if (!font_) font_ = gameFont(design, scale_);
        return *font_;
    }

    rt::Control& control_;
    int scale_;
    const WindowEvents& events_;
    QString caption_;
    std::optional<QFont> font_;
    TextHighlight highlight_;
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
//
// Keys work as a player expects of a list: in the open popup the arrows move over the entries and Enter picks one
// (Qt reports that as a pick, like a click). On a closed list the arrows only move the entry the list shows, without
// running it, and Enter picks the entry shown: a player looking for a spell does not cast each one on the way.
class ComboWidget : public QComboBox {
public:
    ComboWidget(rt::ComboBox& combo, int scale, const WindowEvents& events, QWidget* parent)
        : QComboBox(parent), combo_(combo), events_(events) {
        const rt::ComboDesign& d = combo.props();
        setEditable(d.style == rt::ComboStyle::DropdownCombo);
        setInsertPolicy(QComboBox::NoInsert);
        setFont(gameFont(d.font, scale));
        QPalette pal = palette();
        for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window}) pal.setColor(role, toQColor(d.backColor));
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
            pal.setColor(role, toQColor(d.foreColor));
        }
        // The frame that shows the keyboard's focus (drawn once the player has used Tab) in the light of the
        // highlighted title choice; the popup's entry under the pointer and the text selected in the field keep
        // the usual colours.
        QPalette usual = pal;
        usual.setColor(QPalette::Highlight, pal.color(QPalette::Highlight));
        pal.setColor(QPalette::Highlight, kKeyFocus.glow);
        setPalette(pal);
        view()->setPalette(usual);
        if (lineEdit()) lineEdit()->setPalette(usual);
        connect(this, &QComboBox::activated, this, [this](int index) {
            if (inKeyPress_ && !view()->isVisible()) {
                // A key moved the closed list (an arrow, Home, End, a letter): the entry only shows until picked.
                moved_ = {index, combo_.props().listIndex};
                return;
            }
            moved_.reset();
            if (events_.comboPicked) events_.comboPicked(combo_, index);
        });
        // Only the player's typing counts as typing. The text a pick puts in the field is no typing: reported as
        // such, it would reach the game before the pick, and the screen brought up to date with it would put the
        // entry shown before back in place, so that the pick ran that entry instead of the one picked.
        if (QLineEdit* field = lineEdit()) {
            connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
                moved_.reset();
                if (events_.comboTyped) events_.comboTyped(combo_, text);
            });
        }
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
        // An entry moved to by key stays shown while the game rewrites the list's state, until the game changes
        // the entries or its selection, or the list can no longer be used.
        if (moved_ && (!same || moved_->from != d.listIndex || !combo_.box().enabled || !combo_.box().visible)) {
            moved_.reset();
        }
        setCurrentIndex(moved_ ? moved_->index : d.listIndex);
        QString text = moved_ ? itemText(moved_->index) : qs(d.text);
        if (isEditable() && currentText() != text) setEditText(text);
        setEnabled(combo_.box().enabled);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            pickShown();
            return;
        }
        inKeyPress_ = true;
        QComboBox::keyPressEvent(event);
        inKeyPress_ = false;
    }
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        // Left for another control, the list shows the game's entry again; its own popup or another program
        // taking the keyboard for a while leaves it as it is.
        if (moved_ && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
            moved_.reset();
            refresh();
        }
    }

private:
    // Enter on the closed list: a pick of the entry shown. In a field the player typed into, the entry whose text
    // it holds; a text that is no entry picks nothing.
    void pickShown() {
        int index = currentIndex();
        if (isEditable() && (index < 0 || itemText(index).compare(currentText(), Qt::CaseInsensitive) != 0)) {
            index = findText(currentText(), Qt::MatchFixedString);
        }
        moved_.reset();
        if (index >= 0 && events_.comboPicked) {
            events_.comboPicked(combo_, index);
        } else {
            refresh();
        }
    }

    struct Moved {
        int index;  // the entry shown
        int from;   // the game's selection when the key moved the list
    };
    rt::ComboBox& combo_;
    const WindowEvents& events_;
    std::optional<Moved> moved_;
    bool inKeyPress_ = false;
};

// The text a menu item shows. A menu on the bar whose caption names no access letter gets its first letter, so
// that every menu of the bar opens with Alt and a letter, as a desktop's menus do; the caption stays the game's.
QString menuText(const rt::MenuItem& item) {
    QString text = qs(item.props().caption);
    if (!item.parent() && !text.contains(QLatin1Char('&')) && !text.isEmpty()) text.prepend(QLatin1Char('&'));
    return text;
}

}  // namespace

// A size or place written from outside (the console's `set`) may be any finite number: held to a million pixels
// either way, far beyond any screen, so that it always fits an int.
int toPixels(double twips, int scale) {
    return static_cast<int>(std::lround(std::clamp(twips * scale / rt::kTwipsPerPixel, -1e6, 1e6)));
}

namespace {

bool everyPixelOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) return false;
        }
    }
    return true;
}

}  // namespace

QPixmap loadPicture(const rt::Picture& picture) {
    QImage image(qs(picture.resource));
    if (image.isNull()) return {};
    // A picture saved with an alpha channel that it does not use (the backgrounds) is kept without one: drawing it
    // is then a plain copy, and the image showing it hides what lies below.
    if (image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (everyPixelOpaque(image)) image = image.convertToFormat(QImage::Format_RGB32);
    }
    return QPixmap::fromImage(std::move(image));
}

QPixmap sharedPicture(const rt::Picture& picture) {
    static QHash<QString, QPixmap> cache;
    QString key = qs(picture.resource);
    auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    QPixmap pixmap = loadPicture(picture);
    cache.insert(key, pixmap);
    return pixmap;
}

std::optional<QCursor> pointerCursor(const rt::Picture& picture, int scale) {
    // Made once for each picture and scale: the title's pointer changes every few ticks, and a cursor made afresh
    // each time would be a new one for the X server too.
    static QHash<QString, QCursor> cursors;
    QString key = qs(picture.resource) + QLatin1Char('@') + QString::number(scale);
    auto found = cursors.constFind(key);
    if (found != cursors.constEnd()) return *found;
    QPixmap pixmap = sharedPicture(picture);
    if (pixmap.isNull()) return std::nullopt;
    if (scale > 1) pixmap = pixmap.scaled(pixmap.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCursor cursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);  // hot spot in the centre
    cursors.insert(key, cursor);
    return cursor;
}

void drawPicturePart(QPainter& p, const QPixmap& pixmap, int scale, const QRect& part) {
    if (pixmap.isNull() || scale < 1) return;
    // The picture's whole pixels that cover the part (which lies in the widget, at or right of and below 0), each
    // drawn as a scale x scale block.
    QRect source = QRect(QPoint(part.left() / scale, part.top() / scale),
                         QPoint(part.right() / scale, part.bottom() / scale)) &
                   pixmap.rect();
    if (source.isEmpty()) return;
    // Shown through a smooth step down (a scale that is not a whole number): blown up by whole blocks first, so that
    // the step blends even blocks instead of the picture's own pixels.
    const int blowUp = p.device() ? blowUpFor(*p.device(), scale) : 0;
    if (blowUp > 0) {
        drawSharp(p, pixmap, source, QRect(source.topLeft() * scale, source.size() * scale), blowUp);
        return;
    }
    if (scale == 1) {
        p.drawPixmap(source.topLeft(), pixmap, source);
        return;
    }
    // Scaled in bands of fewer than 32768 drawn pixels and 96 drawn lines: Qt hands a larger scaled copy (by
    // pixels, or by lines where it blends line by line) to its thread pool and waits for it, which wakes several
    // threads for work that takes microseconds.
    constexpr int kLargestBand = 32767;
    constexpr int kMostLines = 95;
    int rows = std::max(1, std::min(kLargestBand / (source.width() * scale * scale), kMostLines / scale));
    for (int top = source.top(); top <= source.bottom(); top += rows) {
        QRect band(source.left(), top, source.width(), std::min(rows, source.bottom() + 1 - top));
        p.drawPixmap(QRect(band.topLeft() * scale, band.size() * scale), pixmap, band);
    }
}

QIcon iconAtAllSizes(const QString& resource) {
    static QHash<QString, QIcon> made;
    auto found = made.constFind(resource);
    if (found != made.constEnd()) return *found;
    QIcon icon;
    QImage source(resource);
    if (!source.isNull()) {
        for (int side : {16, 32, 48, 64, 128, 256}) {
            icon.addPixmap(QPixmap::fromImage(source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        }
    }
    made.insert(resource, icon);
    return icon;
}

QString fontFamilyFor(const std::string& designFamily) {
    // The fonts carried in the executable: a plain sans for the system's dialog font and a narrow one for the
    // titles' condensed face. Each is registered only when the system lacks its family (registering reads and
    // keeps the file); when the build found none, the system's own sans stands in.
    static const QString sans = [] {
        struct Carried {
            const char* family;
            std::array<const char*, 2> files;
        };
        for (const Carried& carried :
             {Carried{"Liberation Sans", {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}},
              Carried{"Liberation Sans Narrow",
                      {":/fonts/LiberationSansNarrow-Regular.ttf", ":/fonts/LiberationSansNarrow-Bold.ttf"}}}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(carried.family))) continue;
            for (const char* file : carried.files) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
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
    build();
    syncAll();
    stackWidgets();
    built_ = true;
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
}

bool FormWindow::drawsWidgetFor(rt::ControlKind kind) {
    switch (kind) {
        case rt::ControlKind::Label:
        case rt::ControlKind::Image:
        case rt::ControlKind::Shape:
        case rt::ControlKind::Frame:
        case rt::ControlKind::OptionButton:
        case rt::ControlKind::ComboBox: return true;
        default: return false;  // menus are in the bar; timers and the MIDI control have no widget
    }
}

QRect FormWindow::pixelRect(const rt::Control& control) const {
    const rt::Box& b = control.box();
    return {toPixels(b.left, scale_), toPixels(b.top, scale_), toPixels(b.width, scale_), toPixels(b.height, scale_)};
}

// Whether any part of the control shows: inside each of its containers and inside the window's inside.
bool FormWindow::isOnWindow(const rt::Control& control) const {
    QRect part = pixelRect(control);
    for (const rt::Control* box = control.container(); box; box = box->container()) {
        QRect outer = pixelRect(*box);
        part = part.translated(outer.topLeft()) & outer;
    }
    return part.intersects(inside_->rect());
}

QWidget* FormWindow::makeWidget(rt::Control& control) {
    // Inside its container's widget, made first (a control that shows lies in a container that shows).
    QWidget* parent = inside_;
    if (rt::Control* box = control.container()) {
        if (!hasWidget(*box)) {
            syncControl(*box);
            // The container, coming in, brings the controls inside it, this one too.
            if (QWidget* made = widgetOf(control)) return made;
        }
        if (QWidget* boxWidget = widgetOf(*box)) parent = boxWidget;
    }
    QWidget* w = nullptr;
    switch (control.kind()) {
        case rt::ControlKind::Label:
        case rt::ControlKind::Image:
        case rt::ControlKind::Shape:
        case rt::ControlKind::Frame: w = new PaintedControl(control, scale_, events_, parent); break;
        case rt::ControlKind::OptionButton:
            w = new OptionWidget(static_cast<rt::OptionButton&>(control), scale_, events_, parent);
            break;
        case rt::ControlKind::ComboBox:
            w = new ComboWidget(static_cast<rt::ComboBox&>(control), scale_, events_, parent);
            break;
        default: return nullptr;
    }
    widgets_[&control] = w;
    if (&control == highlighted_) static_cast<PaintedControl*>(w)->setHighlight(highlightLook_);
    if (built_) {
        // A control that came into the shown part of a window already built: its place in the stacking, and the
        // keyboard's watch, as the others have.
        stackWidgets();
        if (events_.widgetsAdded) events_.widgetsAdded(*this);
    }
    return w;
}

// A control that left the shown part gives up its widget, and so do the controls inside it.
void FormWindow::dropWidget(const rt::Control& control) {
    auto it = widgets_.find(&control);
    if (it == widgets_.end()) return;
    QWidget* w = it->second;
    std::erase_if(widgets_, [w](const auto& entry) { return entry.second == w || w->isAncestorOf(entry.second); });
    for (QWidget* child : w->findChildren<QWidget*>()) child->blockSignals(true);
    w->blockSignals(true);
    w->hide();
    w->deleteLater();  // it may be the widget whose click is being handled right now
}

// Stacking: the drawn controls in design order (later ones on top), the windowed controls above them all.
void FormWindow::stackWidgets() {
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
            action = menuBar_->addAction(menuText(*top));
            connect(action, &QAction::triggered, this, [this, top] {
                if (events_.menuTriggered) events_.menuTriggered(*top);
            });
        } else {
            QMenu* menu = new QMenu(menuText(*top), menuBar_);
            menu->setFont(gameFont({}, scale_));
            addChildren(top, menu);
            action = menuBar_->addMenu(menu);
        }
        actions_[top] = action;
    }
}

// Called for every change of the window and every showing of it, also while it is shown (the turn's tick shows the
// command window again and again): only what differs from what the window shows is passed on to Qt.
void FormWindow::syncForm() {
    const rt::FormDesign& design = form_.design();
    int w = toPixels(formNumber(form_, "Width"), scale_);
    int h = toPixels(formNumber(form_, "Height"), scale_);
    if (QSize(w, h) != shownSize_) {
        shownSize_ = QSize(w, h);
        setFixedSize(w, h);
        // The window's height holds its menu bar; the controls sit below the bar.
        int barHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
        if (menuBar_) menuBar_->setGeometry(0, 0, w, barHeight);
        inside_->setGeometry(0, barHeight, w, h - barHeight);
        // Controls may have come into the shown part or left it.
        if (built_) {
            for (rt::Control* c : form_.controls()) {
                if (hasWidget(*c) != isOnWindow(*c)) syncControl(*c);
            }
        }
    }
    setWindowTitle(qs(form_.getProperty("Caption").value_or(design.caption)));
    if (!design.icon.empty() && !iconSet_) {
        iconSet_ = true;
        QIcon icon = iconAtAllSizes(qs(design.icon.resource));
        if (!icon.isNull()) setWindowIcon(icon);
    }
    if (form_.loaded()) {
        const rt::Picture& pointer = form_.mouseIcon();
        if (!(pointer == cursorPicture_)) {
            cursorPicture_ = pointer;
            std::optional<QCursor> cursor = pointer.empty() ? std::nullopt : pointerCursor(pointer, scale_);
            if (cursor) setCursor(*cursor);
            else unsetCursor();
        }
    }
}

void FormWindow::syncControl(rt::Control& control) {
    if (control.kind() == rt::ControlKind::MenuItem) {
        syncMenu(static_cast<rt::MenuItem&>(control));
        return;
    }
    if (!drawsWidgetFor(control.kind())) return;
    if (!isOnWindow(control)) {
        // Wholly outside the shown part (the battle window's hidden panels): no widget and nothing to repaint;
        // its values live in the runtime.
        dropWidget(control);
        return;
    }
    QWidget* w = widgetOf(control);
    if (!w) w = makeWidget(control);
    const rt::Box& b = control.box();
    bool visible = b.visible;
    if (control.kind() == rt::ControlKind::Image) {
        const rt::Picture& picture = static_cast<rt::Image&>(control).props().picture;
        visible = visible && !picture.empty();  // an image with no picture shows nothing
    }
    w->setGeometry(pixelRect(control));
    switch (control.kind()) {
        case rt::ControlKind::OptionButton: static_cast<OptionWidget*>(w)->refresh(); break;
        case rt::ControlKind::ComboBox: static_cast<ComboWidget*>(w)->refresh(); break;
        default: static_cast<PaintedControl*>(w)->refresh(); break;
    }
    w->setVisible(visible);
    if (control.kind() == rt::ControlKind::Frame && built_) {
        // Moved or resized, a frame may bring the controls inside it into the shown part or take them out of it.
        for (rt::Control* c : form_.controls()) {
            bool inside = false;
            for (const rt::Control* box = c->container(); box && !inside; box = box->container()) inside = box == &control;
            if (inside && hasWidget(*c) != isOnWindow(*c)) syncControl(*c);
        }
    }
}

void FormWindow::syncMenu(rt::MenuItem& item) {
    auto it = actions_.find(&item);
    if (it == actions_.end()) return;
    QAction* action = it->second;
    const rt::MenuDesign& d = item.props();
    QSignalBlocker block(action);
    if (d.caption != "-") action->setText(menuText(item));
    // Only a checked item is checkable, so that an unchecked one shows no empty box.
    action->setCheckable(d.checked);
    action->setChecked(d.checked);
    action->setEnabled(item.box().enabled);
    action->setVisible(item.box().visible);
}

void FormWindow::releaseScreenMemory() {
    if (isVisible()) return;
    static_cast<InsideWidget*>(inside_)->dropBackground();
    destroy();  // the native window and its backing store; showing the window again makes new ones
}

void FormWindow::syncAll() {
    syncForm();
    for (rt::Control* c : form_.controls()) syncControl(*c);
}

QWidget* FormWindow::widgetOf(const rt::Control& control) const {
    auto it = widgets_.find(&control);
    return it == widgets_.end() ? nullptr : it->second;
}

const rt::Control* FormWindow::controlOf(const QWidget* widget) const {
    for (; widget && widget != this; widget = widget->parentWidget()) {
        for (auto& [control, w] : widgets_) {
            if (w == widget) return control;
        }
    }
    return nullptr;
}

QString FormWindow::shownText(const rt::Control& control) const {
    QWidget* w = widgetOf(control);
    if (!w) return {};
    if (control.kind() == rt::ControlKind::Label) return static_cast<PaintedControl*>(w)->caption();
    if (control.kind() == rt::ControlKind::ComboBox) return static_cast<QComboBox*>(w)->currentText();
    return {};
}

void FormWindow::setHighlighted(rt::Control* label, const TextHighlight& look) {
    if (label && label->kind() != rt::ControlKind::Label) return;
    if (highlighted_ == label) return;
    highlightLook_ = look;
    if (QWidget* old = highlighted_ ? widgetOf(*highlighted_) : nullptr) static_cast<PaintedControl*>(old)->setHighlight({});
    highlighted_ = label;
    if (QWidget* now = label ? widgetOf(*label) : nullptr) static_cast<PaintedControl*>(now)->setHighlight(look);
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
