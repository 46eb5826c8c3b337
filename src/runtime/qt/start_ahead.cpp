#include "runtime/qt/start_ahead.h"

#include <fontconfig/fontconfig.h>

#include <QDBusConnection>

namespace valdoria::qt {

// Only the configuration is read ahead, not Qt's font database: built on another thread, the database's memory
// would stay in that thread's own heap (close to a megabyte more in battle).
StartAhead::StartAhead() : bus_([] { QDBusConnection::sessionBus(); }), fonts_([] { FcInit(); }) {}

}  // namespace valdoria::qt
