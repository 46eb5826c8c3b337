/*
 * Turns a form design's border kind and control box into the Qt flags for its window.
 */
#include "runtime/qt/window_flags.h"

namespace valdoria::qt {

Qt::WindowFlags windowFlagsFor(const rt::FormDesign& design) {
    switch (design.border) {
        case rt::Border::None: return Qt::Window | Qt::FramelessWindowHint;
        case rt::Border::SizableToolWindow: {
            // CustomizeWindowHint drops Qt's default title bar buttons, so a close button is asked
            // for only where the design has a control box.
            Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (design.controlBox) flags |= Qt::WindowCloseButtonHint;
            return flags;
        }
        case rt::Border::FixedSingle:
        case rt::Border::FixedDialog: {
            Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (design.controlBox) flags |= Qt::WindowCloseButtonHint;
            return flags;
        }
    }
    return Qt::Window;
}

}  // namespace valdoria::qt
