#pragma once
// The X connection and the questions to the X server that the x11 files share: atoms, the root window, a window's
// 32-bit properties. Only for the x11 files, and only where the windows may go through an X server.
#ifdef VALDORIA_HAVE_XCB
#include <xcb/xcb.h>

#include <QByteArray>
#include <QHash>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace valdoria::qt::x11 {

// Qt's connection to the X server; null where the windows do not go through one.
xcb_connection_t* connection();

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The atoms whose numbers have been learnt, by name.
QHash<QByteArray, xcb_atom_t>& knownAtoms();

// Learns the atoms' numbers with one wait for the server: every question is sent before the first answer is read.
void internAtoms(xcb_connection_t* c, std::initializer_list<const char*> names);

xcb_atom_t atom(xcb_connection_t* c, const char* name);

xcb_window_t rootOf(xcb_connection_t* c);

// The answer to a question for a window's 32-bit property of `type`, as numbers; empty where it has none.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_get_property_cookie_t asked, xcb_atom_t type);

std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                 uint32_t longest = 1024);

}  // namespace valdoria::qt::x11

#endif
