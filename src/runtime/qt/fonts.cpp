#include "runtime/qt/fonts.h"

#include <QFontDatabase>
#include <algorithm>
#include <array>
#include <cmath>

namespace valdoria::qt {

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

}  // namespace valdoria::qt
