#include "runtime/qt/game_style.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <initializer_list>

#include "runtime/qt/pictures.h"

namespace valdoria::qt {

namespace {

class GameStyle : public QProxyStyle {
public:
    GameStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    // The menu bar asks for its extension button's icon when it is made, in every window with menus: each icon
    // is read once.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        const bool rightToLeft = (option ? option->direction : QApplication::layoutDirection()) == Qt::RightToLeft;
        switch (which) {
            case SP_ToolBarHorizontalExtensionButton: {
                static const QIcon leftToRight = fromPng("toolbar-ext-h-%1.png", {8, 16, 32});
                static const QIcon rightToLeftIcon = fromPng("toolbar-ext-h-rtl-%1.png", {8, 16, 32});
                return rightToLeft ? rightToLeftIcon : leftToRight;
            }
            case SP_ToolBarVerticalExtensionButton: {
                static const QIcon vertical = fromPng("toolbar-ext-v-%1.png", {5, 10, 20});
                return vertical;
            }
            default: return QProxyStyle::standardIcon(which, option, widget);
        }
    }

private:
    // Qt's own pictures of the icon at each size, PNG files among its resources.
    static QIcon fromPng(const char* name, std::initializer_list<int> sizes) {
        QIcon icon;
        for (int size : sizes) {
            const QImage picture = readPicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                                               QString::fromLatin1(name).arg(size));
            if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
        }
        return icon;
    }
};

}  // namespace

void useGameStyle() { QApplication::setStyle(new GameStyle); }

}  // namespace valdoria::qt
