#pragma once
#include <QString>
#include <memory>

#include "runtime/screen_reader.h"

class QWidget;

namespace valdoria::rt {
class Runtime;
}

namespace valdoria::qt {

class DesktopHost;

// Lets screen readers read and work the game's drawn windows through Qt's accessibility (AT-SPI on Linux). Qt
// asks for an accessibility object only once a screen reader has switched accessibility on, so until then nothing
// of this is built and nothing runs: the host's sync only looks whether one is on. Once one is, each drawn control
// reads as the game's view says at the moment asked, and what changed is announced after each sync. Call once, after
// the host has taken charge of the runtime; the view lives as long as the program.
void installScreenReader(DesktopHost& host, rt::Runtime& runtime, std::unique_ptr<rt::ScreenReaderView> view);
// Says `text` through the screen reader that runs, if any: a notification it speaks at once.
void announce(const QString& text);
// The party's state read aloud on demand (the game's view's words), when a screen reader runs.
void announcePartyState();
// The keyboard's highlight moved to the widget: a screen reader follows it as the focus.
void screenReaderFocusMoved(QWidget* widget);
// How many accessibility objects have been made for the game's own widgets (none until a reader asks).
int screenReaderObjectsMade();

}  // namespace valdoria::qt
