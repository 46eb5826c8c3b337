#include "runtime/qt/start_ahead.h"

#include <QDBusConnection>
#include <QFontDatabase>

namespace valdoria::qt {

StartAhead::StartAhead()
    : bus_([] { QDBusConnection::sessionBus(); }), fonts_([] { QFontDatabase::families(); }) {}

}  // namespace valdoria::qt
