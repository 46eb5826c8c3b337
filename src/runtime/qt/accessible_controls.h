#pragma once
#include <QAccessibleWidget>
#include <QString>
#include <vector>

#include "runtime/controls.h"
#include "runtime/screen_reader.h"

namespace valdoria::qt {

class FormWindow;

// The accessibility objects of the game's own widgets, made by the factory installed with the view: a drawn
// window reads as a window with its title, its inside as a pane of the controls that read, each drawn control as
// the view says. Widgets of Qt's own kind (the lists, the menus) keep Qt's objects. Null takes the view away.
void installAccessibleControls(rt::ScreenReaderView* view);
// The view installed; null before.
rt::ScreenReaderView* installedView();
// The kinds of control the game draws by hand, which the view describes.
bool drawnByHand(rt::ControlKind kind);
// The widgets of a window's inside that a reader finds, in reading order: the shown controls that read, and the
// widgets of Qt's own kind.
std::vector<QWidget*> readableChildren(const FormWindow& window);

}  // namespace valdoria::qt
