/*
 * Tells battle windows by matching owner names in the designs, searching the runtime's forms
 * afresh when needed.
 */
#include "runtime/window_roles.h"

#include <algorithm>
#include <vector>

#include "runtime/form.h"
#include "runtime/runtime.h"

namespace valdoria::rt {

bool ownsOthers(const Form& form) {
    const std::vector<Form*>& forms = form.runtime().forms();
    return std::any_of(forms.begin(), forms.end(), [&](const Form* f) { return f->design().ownedBy == form.name(); });
}

// A window that names an owner is settled without the search.
bool inBattle(const Form& form) { return !form.design().ownedBy.empty() || ownsOthers(form); }

}  // namespace valdoria::rt
