// bench_launch_timer PROGRAM [ARGS...]: starts PROGRAM on the X server of $DISPLAY (which should run nothing else)
// and prints two times in milliseconds from its start: when its first window was mapped, and when the first
// picture was drawn into a mapped window of it (its first frame, seen through the X server's DAMAGE extension).
// Then it stops the program. Prints "nan" for a time that did not come within 20 s; exits 2 when it cannot start.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Times {
    double mapped = NAN;
    double painted = NAN;
};

// Watches the windows the program makes on the screen's root: each gets a damage record as soon as it exists (before
// it can be mapped or drawn into), so that the first drawing is not missed.
class Watch {
public:
    Watch(xcb_connection_t* c, xcb_window_t root, uint8_t damageEvent) : c_(c), root_(root), damageEvent_(damageEvent) {}

    // Handles one event; true once both times are known.
    bool handle(const xcb_generic_event_t* event, double start, Times& times) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent == root_) {
                xcb_damage_create(c_, xcb_generate_id(c_), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(c_);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            mapped_.insert(map->window);
            if (std::isnan(times.mapped) && !map->override_redirect) times.mapped = nowMs() - start;
        } else if (type == damageEvent_) {
            auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            if (std::isnan(times.painted) && mapped_.count(damage->drawable)) times.painted = nowMs() - start;
        }
        return !std::isnan(times.mapped) && !std::isnan(times.painted);
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    uint8_t damageEvent_;
    std::set<xcb_window_t> mapped_;
};

// The DAMAGE extension's first event number, or 0 when the server lacks it.
uint8_t startDamage(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) return 0;
    std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr), &std::free);
    return version ? ext->first_event + XCB_DAMAGE_NOTIFY : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_launch_timer PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_launch_timer: cannot reach the X server\n");
        return 2;
    }
    const uint8_t damageEvent = startDamage(c);
    if (!damageEvent) {
        std::fprintf(stderr, "bench_launch_timer: the X server has no DAMAGE extension\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // the mask holds from here on

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    Watch watch(c, root, damageEvent);
    Times times;
    bool done = false;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (!done && nowMs() - start < 20000 && !xcb_connection_has_error(c)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            done = done || watch.handle(event, start, times);
            std::free(event);
        }
        if (!done) poll(&fd, 1, 100);
    }
    // Stopped, and killed if it has not ended a second later.
    kill(child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(c);
    std::printf("%.1f %.1f\n", times.mapped, times.painted);
    return 0;
}
