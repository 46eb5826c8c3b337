#include "app/settings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "runtime/qt/scale_settings.h"
#include "windows/game.h"

namespace valdoria::app {

namespace {

constexpr int kLargestKeptScale = 16;

// Reads the file only when it is a readable file; QSettings would take a folder or an unreadable file for an
// empty one, and overwrite it on the next choice.
bool readable(const QString& file) {
    QFile f(file);
    return f.exists() && f.open(QIODevice::ReadOnly);
}

}  // namespace

Settings::Settings(QString configFolder) {
    if (configFolder.isEmpty()) configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    file_ = configFolder + QStringLiteral("/valdoria/valdoria.ini");
}

KeptSettings Settings::read() const {
    KeptSettings kept;
    if (!readable(file_)) return kept;
    QSettings ini(file_, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) return kept;
    const QString sound = ini.value(QStringLiteral("sound")).toString();
    if (sound == QLatin1String("on")) kept.soundOn = true;
    if (sound == QLatin1String("off")) kept.soundOn = false;
    const QString fullScreen = ini.value(QStringLiteral("fullscreen")).toString();
    if (fullScreen == QLatin1String("on")) kept.fullScreen = true;
    if (fullScreen == QLatin1String("off")) kept.fullScreen = false;
    const std::optional<double> scale = qt::plainDecimal(ini.value(QStringLiteral("scale")).toString(), 2);
    if (scale && *scale >= 1 && *scale <= kLargestKeptScale) kept.scale = scale;
    return kept;
}

namespace {

// Writes one value. A corrupt file is started afresh (what it held cannot be read anyway); one that is there but
// cannot be read (a folder in its place, no permission) is left alone.
void write(const QString& file, const QString& key, const std::optional<QString>& value) {
    if (QFile::exists(file)) {
        if (!readable(file)) return;
        if (QSettings(file, QSettings::IniFormat).status() != QSettings::NoError) QFile::remove(file);
    }
    QSettings ini(file, QSettings::IniFormat);
    if (value) ini.setValue(key, *value);
    else ini.remove(key);
    ini.sync();
}

}  // namespace

void Settings::keepSound(bool on) {
    write(file_, QStringLiteral("sound"), on ? QStringLiteral("on") : QStringLiteral("off"));
}

void Settings::keepFullScreen(bool on) {
    write(file_, QStringLiteral("fullscreen"), on ? QStringLiteral("on") : QStringLiteral("off"));
}

void Settings::keepScale(std::optional<double> scale) {
    write(file_, QStringLiteral("scale"), scale ? std::optional(QString::number(*scale, 'g', 6)) : std::nullopt);
}

void keepSoundChoice(Game& game, Settings& settings, std::optional<bool> keptOn) {
    FrmMain& m = game.frmMain;
    for (auto [item, on] : {std::pair{&m.mnuOn, true}, std::pair{&m.mnuOff, false}}) {
        item->onClick = [chosen = std::move(item->onClick), &settings, on] {
            if (chosen) chosen();
            settings.keepSound(on);
        };
    }
    if (keptOn != false) return;
    // The battle window loads and opens with the title's "Battle" and stays open for the rest of the run.
    rt::Label& battle = game.frmBegin.lblBattle;
    battle.onClick = [opened = std::move(battle.onClick), &m] {
        bool first = !m.loaded();
        if (opened) opened();
        if (first && m.loaded()) m.soundOff();
    };
}

}  // namespace valdoria::app
