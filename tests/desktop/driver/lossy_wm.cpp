// lossy_wm: the least a window manager does (it takes the requests to map and move the windows of the screen),
// except that it lets the first request to map each window go unanswered, as a window manager still starting up
// may. Writes "ready" once it has the screen and "lost WINDOW" for each request it lets go, on standard output.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "lossy_wm: cannot connect to the X server\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask)), &std::free);
    if (error) {
        std::fprintf(stderr, "lossy_wm: another window manager has the screen\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::set<xcb_window_t> asked;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7F) {
            case XCB_MAP_REQUEST: {
                xcb_window_t window = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
                if (asked.insert(window).second) {
                    std::printf("lost 0x%x\n", window);
                    std::fflush(stdout);
                } else {
                    xcb_map_window(c, window);
                }
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                const auto* request = reinterpret_cast<xcb_configure_request_event_t*>(event);
                uint32_t values[7];
                int n = 0;
                uint16_t m = request->value_mask;
                if (m & XCB_CONFIG_WINDOW_X) values[n++] = static_cast<uint32_t>(request->x);
                if (m & XCB_CONFIG_WINDOW_Y) values[n++] = static_cast<uint32_t>(request->y);
                if (m & XCB_CONFIG_WINDOW_WIDTH) values[n++] = request->width;
                if (m & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = request->height;
                if (m & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = request->border_width;
                if (m & XCB_CONFIG_WINDOW_SIBLING) values[n++] = request->sibling;
                if (m & XCB_CONFIG_WINDOW_STACK_MODE) values[n++] = request->stack_mode;
                xcb_configure_window(c, request->window, m, values);
                break;
            }
            default: break;
        }
        std::free(event);
        xcb_flush(c);
    }
    return 0;
}
