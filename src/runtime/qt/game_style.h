#pragma once

namespace valdoria::qt {

// The game's widget style: Qt's Fusion, with the few pictures of its own that Fusion would read by guessing their
// format (which loads every image plugin, the JPEG library among them) read as the PNG files they are.
void useGameStyle();

}  // namespace valdoria::qt
