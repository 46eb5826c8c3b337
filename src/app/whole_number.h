#pragma once
#include <QStringView>
#include <optional>

namespace valdoria::app {

// A whole number written as 1 to `mostDigits` plain digits 0-9 and nothing else (no sign, no spaces); none
// otherwise. Read by hand: a number needs no pattern engine loaded at start.
inline std::optional<int> wholeNumber(QStringView text, int mostDigits) {
    if (text.isEmpty() || text.size() > mostDigits) return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace valdoria::app
