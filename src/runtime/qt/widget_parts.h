#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/controls.h"
#include "runtime/convert.h"
#include "runtime/form.h"

// The small pieces the game's widgets share.
namespace valdoria::qt {

inline QColor toQColor(rt::Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// A window's own number properties, read without loading it (the render draws windows that are not loaded).
inline double formNumber(rt::Form& form, std::string_view prop) {
    auto text = form.getProperty(prop);
    auto n = text ? rt::parseNumber(*text) : std::nullopt;
    return n ? *n : 0;
}

inline bool isWindowed(rt::ControlKind kind) {
    return kind == rt::ControlKind::Frame || kind == rt::ControlKind::OptionButton ||
           kind == rt::ControlKind::ComboBox;
}

// The face of a frame, an option button and a dialog.
constexpr rt::Color kButtonShadow = 0x808080;
constexpr rt::Color kButtonHighlight = 0xFFFFFF;

// The gauge bar's hatch: one 8 x 8 tile of a rising diagonal, drawn at the scale so that it stays crisp.
inline QPixmap hatchTile(rt::Color lines, int scale) {
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    for (int i = 0; i < 8; ++i) tile.setPixelColor(i, 7 - i, toQColor(lines));
    return QPixmap::fromImage(tile.scaled(8 * scale, 8 * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace valdoria::qt
