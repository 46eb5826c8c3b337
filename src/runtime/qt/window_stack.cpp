/*
 * Looks up the visible window of a form's owner.
 */
#include "runtime/qt/window_stack.h"

#include "runtime/runtime.h"

namespace valdoria::qt {

FormWindow* FormWindows::shownOwnerOf(const rt::Form& form) const {
    const std::string& owner = form.design().ownedBy;
    // A named owner that is not found gives null; form.owner() is not tried then.
    rt::Form* ownerForm = owner.empty() ? form.owner() : form.runtime().findForm(owner);
    FormWindow* window = ownerForm && ownerForm != &form ? of(*ownerForm) : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

}  // namespace valdoria::qt
