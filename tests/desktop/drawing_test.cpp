// What the desktop host draws and keeps: pictures kept once at their own size and drawn scaled, only the part that
// changed; no widget for a control outside its window's shown part; a window shown again left as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <map>
#include <set>

#include "board/picture_store.h"
#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/runtime.h"

namespace valdoria::qt {
namespace {

constexpr QRgb kUntouched = 0xFF123456;

// The picture as it should look at a scale: each pixel a scale x scale block.
QImage blownUp(const QImage& picture, int scale) {
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

TEST(PictureDrawing, APartDrawsExactlyTheScaledPixelsUnderItAndNothingBeyondItsBlocks) {
    QImage sprite = sharedPicture(storePicture(Store::Monster, 5));  // a sprite with transparent parts
    QImage field = sharedPicture(art::battlefield());  // large enough to be drawn in several bands when scaled
    ASSERT_FALSE(sprite.isNull());
    ASSERT_FALSE(field.isNull());
    struct Case {
        int scale;
        QRect part;
        const QImage* picture;
    } cases[] = {
        {1, QRect(0, 0, 48, 48), &sprite},   {2, QRect(0, 0, 96, 96), &sprite},     {2, QRect(5, 7, 9, 4), &sprite},
        {3, QRect(1, 2, 1, 1), &sprite},     {3, QRect(10, 31, 20, 17), &sprite},
        {4, QRect(150, 150, 60, 60), &sprite},  // past the picture's corner
        {2, field.rect().adjusted(0, 0, field.width(), field.height()), &field},  // the whole field, in bands
        {3, QRect(7, 50, 1300, 301), &field},  // bands starting and ending inside blocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " part " << c.part.x() << "," << c.part.y() << " "
                                          << c.part.width() << "x" << c.part.height());
        const QImage& picture = *c.picture;
        QImage expected = blownUp(picture, c.scale);
        QImage drawn(expected.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(kUntouched);
        {
            QPainter p(&drawn);
            p.setCompositionMode(QPainter::CompositionMode_Source);  // the picture's own pixels, alpha and all
            drawPicturePart(p, picture, c.scale, c.part);
        }
        // The blocks the part touches: the picture's pixels under it.
        QRect blocks(QPoint(c.part.left() / c.scale * c.scale, c.part.top() / c.scale * c.scale),
                     QPoint((c.part.right() / c.scale + 1) * c.scale - 1, (c.part.bottom() / c.scale + 1) * c.scale - 1));
        blocks &= expected.rect();
        int wrong = 0, spilled = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                QRgb got = drawn.pixel(x, y);
                if (blocks.contains(x, y)) wrong += got != expected.pixel(x, y);
                else spilled += got != kUntouched;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(spilled, 0);
    }
}

TEST(PictureDrawing, APictureIsKeptOnceAtItsOwnSize) {
    rt::Picture field = art::battlefield();
    QImage first = sharedPicture(field);
    EXPECT_EQ(first.size(), QSize(field.widthPx, field.heightPx));
    EXPECT_EQ(sharedPicture(field).cacheKey(), first.cacheKey());  // the same pixels, not a copy
    EXPECT_TRUE(sharedPicture(rt::Picture::design(":/no/such/picture.png", 4, 4)).isNull());
}

// The panels and backgrounds, saved with a table of their colours, are kept so: one byte a pixel. A picture saved
// with plain colours keeps four bytes a pixel, opaque or premultiplied. Each shows its file's own pixels.
TEST(PictureDrawing, PicturesSavedWithATableOfColoursAreKeptOneByteAPixel) {
    const QString dir = QDir::temp().filePath(QStringLiteral("valdoria-pictures-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QDir().mkpath(dir));
    QImage plain(20, 15, QImage::Format_RGB32);
    plain.fill(qRgb(10, 20, 30));
    const QString plainFile = dir + QStringLiteral("/plain.png");
    ASSERT_TRUE(plain.save(plainFile, "PNG"));
    const struct {
        rt::Picture picture;
        QImage::Format kept;
    } cases[] = {
        {art::battlefield(), QImage::Format_Indexed8},
        {rt::Picture::design(":/pictures/title/background.png", 480, 416), QImage::Format_Indexed8},
        {rt::Picture::design(plainFile.toStdString(), 20, 15), QImage::Format_RGB32},
        {storePicture(Store::Monster, 5), QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.resource);
        const QImage file(QString::fromStdString(c.picture.resource));
        for (const QImage& kept : {sharedPicture(c.picture), loadPicture(c.picture)}) {
            EXPECT_EQ(kept.format(), c.kept);
            EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }
    QDir(dir).removeRecursively();
}

// A window with pictures, cells outside its shown part and an icon.
class PanelWindow : public rt::Form {
public:
    explicit PanelWindow(rt::Runtime& runtime)
        : rt::Form(runtime, "frmPanels", {.caption = "Panels", .width = 3000, .height = 2400, .icon = art::icon()}) {}

    rt::Image imgField{*this, "imgfield", rt::at(0, 0, 7200, 4440), {.picture = art::battlefield()}};
    rt::Image imgMon{*this, "imgmon", rt::at(300, 300, 720, 720), {.picture = storePicture(Store::Monster, 5)}};
    rt::Label lblShown{*this, "lblShown", rt::at(120, 1200, 1500, 255), {.caption = "Shown"}};
    rt::Label lblEdge{*this, "lblEdge", rt::at(2700, 1500, 600, 255), {.caption = "Edge"}};  // its left part shows
    rt::Label lblAway{*this, "lblAway", rt::at(3000, 1500, 600, 255), {.caption = "Away"}};  // from the right edge on
    // A panel below the window, and one whose top shows while its cell lies below the window's bottom.
    rt::Frame fraPanel{*this, "fraPanel", rt::at(0, 2400, 2000, 900), {.caption = "Panel"}};
    rt::Label lblCell{*this, "lblCell", rt::at(120, 240, 600, 255), {.caption = "0"}, &fraPanel};
    rt::Frame fraLow{*this, "fraLow", rt::at(0, 1800, 2000, 1200), {.caption = "Low"}};
    rt::Label lblDeep{*this, "lblDeep", rt::at(120, 700, 600, 255), {.caption = "deep"}, &fraLow};
};

// Counts, per widget, the events that show work done for the screen.
class WorkCounter : public QObject {
public:
    std::map<QObject*, std::multiset<QEvent::Type>> seen;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Paint:
            case QEvent::UpdateRequest:
            case QEvent::Resize:
            case QEvent::Move:
            case QEvent::WindowIconChange:
            case QEvent::WindowTitleChange: seen[watched].insert(event->type()); break;
            default: break;
        }
        return false;
    }
    void watch(QWidget& window) {
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>()) child->installEventFilter(this);
    }
    size_t total() const {
        size_t n = 0;
        for (auto& [object, types] : seen) n += types.size();
        return n;
    }
};

struct DrawingTest : ::testing::Test {
    DesktopHost host;
    rt::Runtime runtime{host};
    PanelWindow win{runtime};

    void SetUp() override {
        host.setScale(2);
        host.attach(runtime);
        host.run([this] { win.show(); });
        QApplication::processEvents();
    }
    FormWindow& window() { return *host.windowOf(win); }
};

TEST_F(DrawingTest, ImagesShowTheirPicturesScaledPixelForPixel) {
    for (rt::Image* image : {&win.imgField, &win.imgMon}) {
        SCOPED_TRACE(image->name());
        QWidget* widget = host.widgetOf(*image);
        ASSERT_NE(widget, nullptr);
        QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage expected = blownUp(sharedPicture(image->props().picture), 2).copy(QRect(QPoint(), shown.size()));
        if (image == &win.imgMon) {
            // A sprite shows the battlefield through its transparent parts: compare its opaque pixels.
            int wrong = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    if (qAlpha(expected.pixel(x, y)) == 255) wrong += shown.pixel(x, y) != expected.pixel(x, y);
                }
            }
            EXPECT_EQ(wrong, 0);
        } else {
            EXPECT_EQ(shown, expected);
        }
    }
}

TEST_F(DrawingTest, ControlsWhollyOutsideTheShownPartHaveNoWidgetUntilTheyComeIn) {
    EXPECT_NE(host.widgetOf(win.lblShown), nullptr);
    EXPECT_NE(host.widgetOf(win.lblEdge), nullptr);
    EXPECT_NE(host.widgetOf(win.fraLow), nullptr);
    for (rt::Control* away : std::initializer_list<rt::Control*>{&win.lblAway, &win.fraPanel, &win.lblCell, &win.lblDeep}) {
        EXPECT_EQ(host.widgetOf(*away), nullptr) << away->name();
    }

    // Their values change in the runtime alone: nothing on the screen is redrawn for them.
    WorkCounter counter;
    counter.watch(window());
    host.run([this] {
        win.lblAway.setCaption("1");
        win.lblCell.setCaption("2");
        win.lblDeep.setCaption("3");
    });
    QApplication::processEvents();
    EXPECT_EQ(counter.total(), 0u);
    EXPECT_EQ(win.lblCell.caption(), "2");

    // Moved into the window, a label gets its widget at its place, showing its caption; moved out, it loses it.
    host.run([this] { win.lblAway.setLeft(1500); });
    QWidget* away = host.widgetOf(win.lblAway);
    ASSERT_NE(away, nullptr);
    EXPECT_TRUE(away->isVisible());
    EXPECT_EQ(away->geometry(), QRect(200, 200, 80, 34));
    EXPECT_EQ(window().shownText(win.lblAway), "1");
    host.run([this] { win.lblAway.setTop(2400); });
    EXPECT_EQ(host.widgetOf(win.lblAway), nullptr);

    // A panel moved in brings its cells with it, inside its own widget.
    host.run([this] { win.fraPanel.setTop(600); });
    QWidget* panel = host.widgetOf(win.fraPanel);
    QWidget* cell = host.widgetOf(win.lblCell);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->parentWidget(), panel);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(window().shownText(win.lblCell), "2");

    // The window grown: the cell at the bottom of the low panel comes into sight.
    host.run([this] { win.setHeight(4000); });
    ASSERT_NE(host.widgetOf(win.lblDeep), nullptr);
    EXPECT_TRUE(host.widgetOf(win.lblDeep)->isVisible());
    EXPECT_EQ(window().shownText(win.lblDeep), "3");
}

TEST_F(DrawingTest, ShowingAShownWindowAgainRedrawsAndResetsNothing) {
    WorkCounter counter;
    counter.watch(window());
    for (int tick = 0; tick < 3; ++tick) {
        host.run([this] { win.show(); });
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.total(), 0u);
    EXPECT_TRUE(window().isVisible());

    // A real change still reaches the window.
    host.run([this] { win.setCaption("Renamed"); });
    EXPECT_EQ(window().windowTitle(), "Renamed");
}

}  // namespace
}  // namespace valdoria::qt
