#pragma once
#include <QString>
#include <optional>

namespace valdoria {
class Game;
}

namespace valdoria::app {

// What the game keeps between runs.
struct KeptSettings {
    std::optional<bool> soundOn;  // the Sound menu's last choice
    std::optional<double> scale;  // the last --scale N the player gave
    std::optional<bool> fullScreen;  // full screen or the game's windows, as last chosen
};

// The player's settings file, `valdoria/valdoria.ini` in a configuration folder. A missing, unreadable or corrupt
// file reads as nothing kept, with no message; a file that cannot be written loses the choice quietly.
class Settings {
public:
    // `configFolder` empty: the player's own ($XDG_CONFIG_HOME, by default ~/.config).
    explicit Settings(QString configFolder = {});

    const QString& file() const { return file_; }
    KeptSettings read() const;
    void keepSound(bool on);
    void keepFullScreen(bool on);
    // Keeps a scale; nothing forgets the one kept.
    void keepScale(std::optional<double> scale);

private:
    QString file_;
};

// Keeps the Sound menu's choices in `settings` from now on, and brings back a kept "Off" when the battle window
// opens (its load starts the music and checks "On", as ever; the kept choice follows at once).
void keepSoundChoice(Game& game, Settings& settings, std::optional<bool> keptOn);

}  // namespace valdoria::app
