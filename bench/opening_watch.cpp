// Gives a window real input from outside (XTest) and watches the X server (Damage) until a
// window with a given title has been drawn on the screen: the time a player waits after a click.
//
// Usage: opening_watch WINDOW TITLE X Y, for a click at X, Y inside WINDOW's client area.
// Prints on standard output, each on the monotonic clock in nanoseconds: "input NS" (the press
// sent), "mapped NS" (the window titled TITLE mapped), "drawn NS" (the first drawing in it) and
// "painted NS" (every pixel of it on the screen drawn at least once). Exits with 1 when that has
// not happened within five seconds. With TITLE "-", WINDOW itself is watched, and the first
// drawing in it after the click ends the watch: the time from a click to the screen's change.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

long long Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Which pixels of a window have been drawn since it was mapped, in cells of Cell × Cell pixels
// (a cell counts once it is wholly drawn), over the part of the window that lies on the screen.
class Coverage
{
public:
    static constexpr int Cell = 4;

    // The part of the window on the screen, in the window's own coordinates.
    void Reset(int x, int y, int width, int height)
    {
        x_ = x;
        y_ = y;
        columns_ = width / Cell;
        rows_ = height / Cell;
        drawn_.assign(std::size_t(columns_ * rows_), false);
        left_ = columns_ * rows_;
    }
    void Add(int x, int y, int width, int height)
    {
        // The cells wholly inside the rectangle.
        const int first = (x - x_ + Cell - 1) / Cell;
        const int top = (y - y_ + Cell - 1) / Cell;
        const int end = (x + width - x_) / Cell;
        const int bottom = (y + height - y_) / Cell;
        for (int row = std::max(top, 0); row < std::min(bottom, rows_); ++row)
            for (int column = std::max(first, 0); column < std::min(end, columns_); ++column)
                if (!drawn_[std::size_t(row * columns_ + column)]) {
                    drawn_[std::size_t(row * columns_ + column)] = true;
                    --left_;
                }
    }
    bool Complete() const { return columns_ > 0 && left_ == 0; }

private:
    int x_ = 0, y_ = 0, columns_ = 0, rows_ = 0, left_ = 0;
    std::vector<bool> drawn_;
};

struct Watch
{
    xcb_connection_t* connection;
    xcb_window_t root;
    int screenWidth, screenHeight;
    std::string title;
    xcb_atom_t netWmName, utf8String;
    std::set<xcb_window_t> titled; // the windows seen with the title
    xcb_window_t target = XCB_WINDOW_NONE;
    Coverage coverage;
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string Property(Watch& watch, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        watch.connection, xcb_get_property(watch.connection, 0, window, property, type, 0, 256),
        nullptr);
    std::string value;
    if (reply && reply->format == 8)
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

bool HasTitle(Watch& watch, xcb_window_t window)
{
    // A window without its title yet may get it later: only a match is remembered.
    if (watch.titled.count(window))
        return true;
    if (Property(watch, window, watch.netWmName, watch.utf8String) != watch.title &&
        Property(watch, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) != watch.title)
        return false;
    watch.titled.insert(window);
    return true;
}

// Damage is reported for every window of the screen, drawn by anyone; only the new window with
// the title counts.
void Track(Watch& watch, xcb_window_t window)
{
    const xcb_damage_damage_t damage = xcb_generate_id(watch.connection);
    xcb_damage_create(watch.connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(watch.connection, window, XCB_CW_EVENT_MASK, &mask);
}

// Starts counting the window's pixels: the part of it that lies on the screen.
void Target(Watch& watch, xcb_window_t window)
{
    watch.target = window;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
        watch.connection, xcb_get_geometry(watch.connection, window), nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        watch.connection, xcb_translate_coordinates(watch.connection, window, watch.root, 0, 0),
        nullptr);
    if (geometry && place) {
        const int left = std::max(0, int(place->dst_x));
        const int top = std::max(0, int(place->dst_y));
        const int right = std::min(watch.screenWidth, place->dst_x + geometry->width);
        const int bottom = std::min(watch.screenHeight, place->dst_y + geometry->height);
        watch.coverage.Reset(left - place->dst_x, top - place->dst_y, right - left, bottom - top);
    }
    std::free(geometry);
    std::free(place);
}

void Fake(xcb_connection_t* connection, uint8_t type, uint8_t detail, int x = 0, int y = 0)
{
    xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, XCB_WINDOW_NONE, int16_t(x),
                        int16_t(y), 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WINDOW TITLE X Y\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "opening_watch: cannot connect to the X server\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    Watch watch{connection,
                screen->root,
                screen->width_in_pixels,
                screen->height_in_pixels,
                argv[2],
                Atom(connection, "_NET_WM_NAME"),
                Atom(connection, "UTF8_STRING"),
                {},
                XCB_WINDOW_NONE,
                {}};
    const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!damage || !damage->present || !xtest || !xtest->present) {
        std::fprintf(stderr, "opening_watch: the X server lacks Damage or XTest\n");
        return 2;
    }
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr);
    std::free(version);

    // Every top-level window there is, and every one made from now on, is watched; the
    // server's answer to the checked request says it listens before the input goes out.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, watch.root,
                                                             XCB_CW_EVENT_MASK, &rootMask))) {
        std::fprintf(stderr, "opening_watch: cannot watch the root window\n");
        std::free(error);
        return 2;
    }
    if (xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, watch.root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int n = 0; n < xcb_query_tree_children_length(tree); ++n)
            Track(watch, children[n]);
        std::free(tree);
    }

    // The pointer goes there first and rests, so what it touches on the way is drawn before.
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, window, watch.root, int16_t(std::atoi(argv[3])),
                                  int16_t(std::atoi(argv[4]))),
        nullptr);
    if (!place) {
        std::fprintf(stderr, "opening_watch: no window %s\n", argv[1]);
        return 2;
    }
    Fake(connection, XCB_MOTION_NOTIFY, 0, place->dst_x, place->dst_y);
    std::free(place);
    // A round trip: the server has taken everything sent so far.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    timespec rest{0, 300000000};
    nanosleep(&rest, nullptr);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);

    const long long input = Now();
    Fake(connection, XCB_BUTTON_PRESS, 1);
    Fake(connection, XCB_BUTTON_RELEASE, 1);
    xcb_flush(connection);

    // The clicked window itself: the drawing it starts in the window counts.
    const bool sameWindow = watch.title == "-";
    if (sameWindow) {
        Track(watch, window);
        Target(watch, window);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    long long mapped = 0, drawn = 0, painted = 0;
    pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!painted && Now() - input < 5000000000LL) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const long long now = Now();
            const int type = event->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == watch.root && !created->override_redirect)
                    Track(watch, created->window);
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // The window itself is told, and so is its parent, the frame around it.
                if (map->event == map->window && HasTitle(watch, map->window) && !mapped) {
                    mapped = now;
                    Target(watch, map->window);
                }
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (watch.target == XCB_WINDOW_NONE && HasTitle(watch, notify->drawable)) {
                    if (!mapped)
                        mapped = now;
                    Target(watch, notify->drawable);
                }
                if (notify->drawable == watch.target) {
                    if (!drawn)
                        drawn = now;
                    if (sameWindow)
                        painted = now;
                    watch.coverage.Add(notify->area.x, notify->area.y, notify->area.width,
                                       notify->area.height);
                    if (watch.coverage.Complete())
                        painted = now;
                }
            }
            std::free(event);
            if (painted)
                break;
        }
        // What the events asked for (new windows watched) goes out before the next wait.
        xcb_flush(connection);
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "opening_watch: lost the X server\n");
            return 2;
        }
        if (!painted)
            poll(&server, 1, 5);
    }
    xcb_disconnect(connection);
    std::printf("input %lld\n", input);
    if (mapped)
        std::printf("mapped %lld\n", mapped);
    if (drawn)
        std::printf("drawn %lld\n", drawn);
    if (painted)
        std::printf("painted %lld\n", painted);
    return painted ? 0 : 1;
}
