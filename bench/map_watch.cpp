// Starts a program and watches the X server for its first top-level window to be mapped: the
// start-up as seen from outside, from exec to a window on the screen.
//
// Prints, one per line on standard output: "spawned NS" and "mapped NS" on the monotonic clock,
// then the program's "cpu NS" and "peak_rss BYTES"; the program's own output passes through.
// Exits with the program's exit status, or 1 when it ended without mapping a window.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

long long Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long long Nanoseconds(const timeval& time)
{
    return time.tv_sec * 1000000000LL + time.tv_usec * 1000LL;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "map_watch: cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the server listens for us before the program starts.
    if (xcb_generic_error_t* error = xcb_request_check(
            connection,
            xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "map_watch: cannot watch the root window (error %d)\n",
                     error->error_code);
        return 2;
    }

    std::fflush(stdout);
    const long long spawned = Now();
    pid_t child;
    if (const int error = posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ)) {
        std::fprintf(stderr, "map_watch: cannot start %s (errno %d)\n", argv[1], error);
        return 2;
    }

    long long mapped = 0;
    int status = 0;
    rusage usage{};
    pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if (!mapped && (event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // Menus and tooltips bypass the window manager; a window does not.
                if (map->event == root && !map->override_redirect)
                    mapped = Now();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "map_watch: lost the X server\n");
            return 2;
        }
        const pid_t ended = wait4(child, &status, WNOHANG, &usage);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR) {
            std::fprintf(stderr, "map_watch: lost the program\n");
            return 2;
        }
        poll(&server, 1, mapped ? 20 : 5);
    }
    xcb_disconnect(connection);

    std::printf("spawned %lld\n", spawned);
    if (mapped)
        std::printf("mapped %lld\n", mapped);
    std::printf("cpu %lld\n", Nanoseconds(usage.ru_utime) + Nanoseconds(usage.ru_stime));
    std::printf("peak_rss %lld\n", static_cast<long long>(usage.ru_maxrss) * 1024);
    if (!WIFEXITED(status))
        return 1;
    return mapped ? WEXITSTATUS(status) : 1;
}
