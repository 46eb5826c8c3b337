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

// Lets screen readers read and work the game's drawn windows through Qt's accessibility (AT-SPI on Linux). Qt looks
// up an accessibility object for every widget it shows, screen reader or not; the game's are empty shells that read
// the game's view only when a reader asks them, and the host's sync only looks whether accessibility is on. Once it
// is, each drawn control reads as the view says at the moment asked, and what changed is announced after the sync.
// Call once, after the host has taken charge of the runtime; the view goes with the host.
void installScreenReader(DesktopHost& host, rt::Runtime& runtime, std::unique_ptr<rt::ScreenReaderView> view);
// Says `text` through the screen reader that runs, if any: a notification it speaks at once.
void announce(const QString& text);
// The party's state read aloud on demand (the game's view's words), when a screen reader runs.
void announcePartyState();
// The keyboard's highlight moved to the widget: a screen reader follows it as the focus.
void screenReaderFocusMoved(QWidget* widget);

}  // namespace valdoria::qt
