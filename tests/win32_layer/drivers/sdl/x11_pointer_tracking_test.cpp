// The real X11 pointer's bookkeeping: each case is a run of events as the server stamps them
// (crossings, motion, the program's warps between them, the focus, Xwayland's relative motion)
// and the movements the kept pointer must take from them, in order. The serials are the request
// numbers Xlib gives.
#include "win32_layer/drivers/sdl/x11_pointer_tracking.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Both focus steps end in one call that takes a flag; leave and the focus steps carry a serial and
// a position in the tables, but the replay reads neither.
enum class Step { warp, enter, motion, leave, focus_in, focus_out, relative };

// One member layout serves all steps, so the defaults on the last two let crossings, motion and
// warps be written with four values.
struct Event {
    Step step;
    unsigned long serial;
    int x;
    int y;
    double by_x = 0; // relative: the motion, in pixels
    double by_y = 0;
};

// The comparison is needed because whole vectors of movements are compared in the test.
struct Movement {
    int dx;
    int dy;
    bool operator==(const Movement&) const = default;
};

// An event that moves nothing has no entry in movements, so the two lists differ in length and an
// empty one means that the whole run steered nothing.
struct Case {
    std::string name;
    std::vector<Event> events;
    std::vector<Movement> movements;
};

// Without this, GoogleTest would print the parameter as raw bytes.
void PrintTo(const Case& run, std::ostream* out) {
    *out << run.name;
}

// Replays a run in order on its own freshly reset tracking, so no position, pending warp or
// fraction passes from one case to the next. Only calls that report a movement add to the result;
// a reported (0, 0) would add an entry and fail the case.
std::vector<Movement> movements_of(const std::vector<Event>& events) {
    X11PointerTracking tracking;
    x11_pointer_reset(&tracking);
    std::vector<Movement> seen;
    for (const Event& event : events) {
        switch (event.step) {
        // The serial decides where later motion counts from. With warps 5 to (200, 200) and 9 to
        // (300, 300), motion 6 at (210, 200) comes after the first and before the second, so it
        // gives (10, 0).
        case Step::warp:
            x11_pointer_warped(&tracking, event.serial, event.x, event.y);
            break;
        // A crossing sets the position without a movement: after entering at (10, 10), motion to
        // (12, 10) gives (2, 0), wherever the pointer was before.
        case Step::enter:
            x11_pointer_entered(&tracking, event.serial, event.x, event.y);
            break;
        case Step::motion: {
            int dx = 0;
            int dy = 0;
            if (x11_pointer_moved(&tracking, event.serial, event.x, event.y, &dx, &dy)) {
                seen.push_back({dx, dy});
            }
            break;
        }
        // Leaving stops relative motion but must keep the last position: entered at (320, 240) and
        // left, a motion to (321, 240) still gives (1, 0).
        case Step::leave:
            x11_pointer_left(&tracking);
            break;
        // Positions are followed while the focus is away. After unfocused motion to (410, 300),
        // focused motion to (412, 301) gives (2, 1), not the whole way from the place before.
        case Step::focus_in:
        case Step::focus_out:
            x11_pointer_focus(&tracking, event.step == Step::focus_in);
            break;
        case Step::relative: {
            int dx = 0;
            int dy = 0;
            // Fractions add up across calls, so a call may report nothing: x steps of 0.5, 0.5,
            // 0.75 and 0.25 must come out as 2 pixels in all.
            if (x11_pointer_moved_by(&tracking, event.by_x, event.by_y, &dx, &dy)) {
                seen.push_back({dx, dy});
            }
            break;
        }
        }
    }
    return seen;
}

// Needs a count of at least 1, since the echo must match a real warp. For 3, the warps have
// serials 10 to 12 and x targets 200 to 202; the echo is at 202 and the step ends at 204. With
// more warps than are kept, the newest must survive for the result to stay (2, 0).
std::vector<Event> many_warps_then_echo(int count) {
    std::vector<Event> events = {{Step::enter, 1, 100, 100}};
    for (int warp = 0; warp < count; ++warp) {
        events.push_back({Step::warp, 10ul + static_cast<unsigned long>(warp), 200 + warp, 200});
    }
    // The last warp's echo, then a step from it.
    events.push_back({Step::motion, 9ul + static_cast<unsigned long>(count), 199 + count, 200});
    // The serial is the echo's, as no request came between, so only the distance from the warp's
    // target tells a step from an echo.
    events.push_back({Step::motion, 9ul + static_cast<unsigned long>(count), 201 + count, 200});
    return events;
}

// Relative motion by (x, y) pixels, fractions included.
Event relative(double x, double y) {
    // The serial and position are zeros that the replay does not read for this step.
    return {Step::relative, 0, 0, 0, x, y};
}

// Serials must be compared across the wrap: motion 1 comes after the warp at ULONG_MAX, so x 205
// counts from 200 and gives 5. A plain less-than would take it for earlier and count from 110.
const Case CASES[] = {
    {"first_motion_only_places_the_real_pointer", {{Step::motion, 5, 320, 240}}, {}},
    {"the_first_motion_makes_the_real_pointer_known",
     {{Step::motion, 5, 320, 240}, {Step::motion, 6, 330, 235}},
     {{10, -5}}},
    {"motion_while_the_focus_is_lost_steers_nothing_and_no_jump_after",
     {{Step::enter, 5, 320, 240},
      {Step::focus_out, 6, 0, 0},
      {Step::motion, 7, 400, 300},
      {Step::motion, 8, 410, 300},
      {Step::focus_in, 9, 0, 0},
      {Step::motion, 10, 412, 301}},
     {{2, 1}}},
    {"relative_motion_counts_only_while_the_window_has_the_pointer",
     {relative(5, 5),
      {Step::enter, 5, 320, 240},
      relative(3, -2),
      {Step::leave, 6, 0, 0},
      relative(7, 7),
      {Step::enter, 7, 10, 10},
      relative(-1, 4)},
     {{3, -2}, {-1, 4}}},
    {"relative_motion_counts_only_while_the_window_has_the_focus",
     {{Step::enter, 5, 320, 240},
      {Step::focus_out, 6, 0, 0},
      relative(6, 1),
      {Step::focus_in, 7, 0, 0},
      relative(1, 6)},
     {{1, 6}}},
    {"fractions_of_relative_motion_are_carried",
     {{Step::enter, 5, 320, 240},
      relative(0.5, 0.25),
      relative(0.5, 0.25),
      relative(0.75, 0.5),
      relative(0.25, 0)},
     {{1, 0}, {0, 1}, {1, 0}}},
    {"fractions_are_carried_backwards_too",
     {{Step::enter, 5, 320, 240}, relative(-0.5, -1.5), relative(-0.5, 0.5), relative(0.25, 0)},
     {{-1, -2}, {0, 1}}},
    {"a_motion_over_the_window_after_a_missed_crossing_brings_the_pointer_back",
     {{Step::enter, 5, 320, 240},
      {Step::leave, 6, 0, 0},
      {Step::motion, 7, 321, 240},
      relative(2, 0)},
     {{1, 0}, {2, 0}}},
    {"motion_after_a_crossing_moves_by_the_difference",
     {{Step::enter, 5, 320, 240}, {Step::motion, 6, 330, 235}, {Step::motion, 7, 331, 235}},
     {{10, -5}, {1, 0}}},
    {"a_crossing_is_no_move_even_far_from_the_last_motion",
     {{Step::enter, 5, 320, 240}, {Step::enter, 9, 10, 10}, {Step::motion, 9, 12, 10}},
     {{2, 0}}},
    {"the_warp_echo_is_no_move",
     {{Step::enter, 5, 213, 189}, {Step::warp, 8, 200, 200}, {Step::motion, 8, 200, 200}},
     {}},
    {"motion_after_the_warp_counts_from_its_target",
     {{Step::enter, 5, 213, 189},
      {Step::warp, 8, 200, 200},
      {Step::motion, 8, 200, 200},
      {Step::motion, 9, 213, 189}},
     {{13, -11}}},
    {"motion_before_the_warp_was_handled_counts_from_the_old_place",
     {{Step::enter, 5, 213, 189},
      {Step::warp, 8, 200, 200},
      {Step::motion, 7, 220, 180},
      {Step::motion, 8, 200, 200},
      {Step::motion, 8, 210, 195}},
     {{7, -9}, {10, -5}}},
    {"a_warp_to_where_the_pointer_is_gives_no_echo_and_no_jump",
     {{Step::enter, 5, 200, 200}, {Step::warp, 8, 200, 200}, {Step::motion, 9, 205, 200}},
     {{5, 0}}},
    {"a_warp_not_carried_out_before_the_window_had_the_pointer",
     {{Step::warp, 3, 200, 200}, {Step::enter, 4, 640, 360}, {Step::motion, 4, 650, 360}},
     {{10, 0}}},
    {"a_crossing_after_leaving_and_coming_back_is_no_jump",
     {{Step::enter, 2, 200, 200},
      {Step::motion, 3, 210, 200},
      {Step::enter, 9, 900, 700},
      {Step::motion, 9, 899, 700}},
     {{10, 0}, {-1, 0}}},
    {"two_warps_before_the_events_are_read",
     {{Step::enter, 1, 100, 100},
      {Step::warp, 5, 200, 200},
      {Step::warp, 9, 300, 300},
      {Step::motion, 6, 210, 200},
      {Step::motion, 9, 300, 300},
      {Step::motion, 10, 301, 300}},
     {{10, 0}, {1, 0}}},
    {"serials_wrap_around",
     {{Step::enter, ULONG_MAX - 3, 100, 100},
      {Step::warp, ULONG_MAX, 200, 200},
      {Step::motion, ULONG_MAX - 1, 110, 100},
      {Step::motion, 1, 205, 200}},
     {{10, 0}, {5, 0}}},
    {"as_many_warps_as_are_kept", many_warps_then_echo(X11_PENDING_WARPS), {{2, 0}}},
    {"more_warps_than_are_kept", many_warps_then_echo(X11_PENDING_WARPS + 3), {{2, 0}}},
};

class X11PointerRun : public testing::TestWithParam<Case> {};

// Comparing the full lists makes a missing, extra, merged or reordered movement fail.
TEST_P(X11PointerRun, GivesExactlyTheMovements) {
    EXPECT_EQ(movements_of(GetParam().events), GetParam().movements);
}

// Case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Runs, X11PointerRun, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
