/*
 * Asks the X server for atoms and window properties over Qt's own connection. Atom numbers stay in
 * one table shared by the callers, so a name costs a wait only until it is learnt. Sending a
 * property question is separate from reading its answer, so a caller can have several under way at
 * once.
 */
#include "runtime/qt/x11_connection.h"

#ifdef VALDORIA_HAVE_XCB
#include <QGuiApplication>
#include <cstring>
#include <utility>

namespace valdoria::qt::x11 {

xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

QHash<QByteArray, xcb_atom_t>& knownAtoms() {
    static QHash<QByteArray, xcb_atom_t> known;
    return known;
}

void internAtoms(xcb_connection_t* c, std::initializer_list<const char*> names) {
    std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
    for (const char* name : names) {
        if (!knownAtoms().contains(name)) {
            asked.emplace_back(name, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name));
        }
    }
    for (auto& [name, cookie] : asked) {
        // A failed question leaves its name out of the table, so a later call asks again.
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
        if (reply && reply->atom != XCB_ATOM_NONE) knownAtoms().insert(name, reply->atom);
    }
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto it = knownAtoms().constFind(name);
    if (it != knownAtoms().constEnd()) return *it;
    internAtoms(c, {name});
    return knownAtoms().value(name, XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // The root of the first screen only.
    return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

std::vector<uint32_t> property32(xcb_connection_t* c, xcb_get_property_cookie_t asked, xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, asked, nullptr), &std::free);
    // A property the window lacks comes back with format 0, so it ends here too.
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 numbers.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                 uint32_t longest) {
    // `longest` counts 32-bit units, so a longer property is cut to that many numbers.
    return property32(c, xcb_get_property(c, 0, window, name, type, 0, longest), type);
}

}  // namespace valdoria::qt::x11

#endif
