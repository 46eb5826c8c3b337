#pragma once
// What the x11 files share of the window manager's side (x11_window_manager.cpp): what it supports, and the windows
// kept from staying rolled up. The native event filter (x11_window.cpp) tells it what changed. Only for the x11
// files, and only where the windows may go through an X server.
#ifdef VALDORIA_HAVE_XCB
#include <xcb/xcb.h>

namespace valdoria::qt::x11 {

bool supports(xcb_connection_t* c, xcb_atom_t what);

// The window manager's _NET_SUPPORTED changed: read again when next asked.
void forgetSupported();

// Another window manager may have come (_NET_SUPPORTING_WM_CHECK changed): asked again when next asked.
void forgetPlacingManager();

// Whether `window` is kept from staying rolled up (keepUnrolled).
bool isKeptUnrolled(xcb_window_t window);

// The window is gone: its number may be given to a new window, which nobody asked to keep unrolled.
void stopKeepingUnrolled(xcb_window_t window);

void unrollIfRolledUp(xcb_connection_t* c, xcb_window_t window);

}  // namespace valdoria::qt::x11

#endif
