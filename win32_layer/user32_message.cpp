// The message queue: posted messages, the quit request, input (keys and pointer motion) and
// repaint requests, retrieved in that order; a change of the display's size is handed to the
// screen (screen_scale.cpp) and repaints the window. Display events are taken in as GetMessageA
// runs: first everything that has already happened, so that pending motion merges into one
// WM_MOUSEMOVE at the latest position and a slow frame never leaves a backlog; only when
// nothing at all is waiting does GetMessageA wait for the display, and then, while a timed source
// of moves is installed (layer_control.h), only until its next move is due.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

namespace {

// A fixed ring of messages: no allocation while the program runs.
template <int N> struct MessageRing {
    MSG slots[N];
    int first;
    int count;
};

template <int N> bool push(MessageRing<N>* ring, const MSG& message) {
    if (ring->count == N) {
        return false; // full: the message is lost, as on an overfull system queue
    }
    ring->slots[(ring->first + ring->count) % N] = message;
    ++ring->count;
    return true;
}

template <int N> bool pop(MessageRing<N>* ring, MSG* message) {
    if (ring->count == 0) {
        return false;
    }
    *message = ring->slots[ring->first];
    ring->first = (ring->first + 1) % N;
    --ring->count;
    return true;
}

template <int N> MSG* last(MessageRing<N>* ring) {
    return ring->count == 0 ? nullptr : &ring->slots[(ring->first + ring->count - 1) % N];
}

MessageRing<64> posted;
MessageRing<256> input;
bool quit_requested = false;
int quit_code = 0;
bool pointer_known = false; // until the first motion or SetCursorPos nothing is known
POINT pointer = {0, 0};

// The timed source of moves, its clock's start once begun, and the next move once taken from it.
struct TimedSource {
    Win32TimedMoves moves;
    bool active;
    bool begun;
    std::uint64_t start_ms;
    bool holding;
    Win32TimedMove held;
};
TimedSource timed = {{nullptr, nullptr}, false, false, 0, false, {0, 0, 0}};

void end_timed_source() {
    timed.active = false;
    timed.holding = false;
}

LPARAM pack_position(int x, int y) {
    const std::uint32_t packed =
        (static_cast<std::uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<std::uint32_t>(x) & 0xFFFFu);
    return static_cast<LPARAM>(packed);
}

MSG make_message(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    MSG message;
    message.hwnd = window;
    message.message = id;
    message.wParam = wParam;
    message.lParam = lParam;
    message.time = GetTickCount();
    message.pt = pointer;
    return message;
}

void take_in(const DisplayEvent& event) {
    HWND window = user32_input_window();
    switch (event.kind) {
    case DisplayEventKind::motion:
    case DisplayEventKind::movement: {
        int x = 0;
        int y = 0;
        if (event.kind == DisplayEventKind::motion) {
            screen_pointer_at(event.x, event.y, &x, &y);
        } else {
            screen_pointer_by(event.x, event.y, &x, &y);
        }
        if (user32_pointer_moved(x, y) && timed.active) {
            // A hand moved the pointer: it steers from here on.
            end_timed_source();
            if (timed.moves.taken_over != nullptr) {
                timed.moves.taken_over();
            }
        }
        break;
    }
    case DisplayEventKind::key_down:
    case DisplayEventKind::key_up:
        if (window != nullptr) {
            const UINT id = event.kind == DisplayEventKind::key_down ? WM_KEYDOWN : WM_KEYUP;
            push(&input, make_message(window, id, event.key, static_cast<LPARAM>(event.modifiers)));
        }
        break;
    case DisplayEventKind::expose:
        user32_set_needs_paint(window, true);
        break;
    case DisplayEventKind::resize:
        if (screen_follow_display(event.x, event.y)) {
            user32_set_needs_paint(window, true);
        }
        break;
    case DisplayEventKind::close:
        if (window != nullptr) {
            push(&posted, make_message(window, WM_CLOSE, 0, 0));
        }
        break;
    }
}

// Milliseconds until the timed source's next move is due (0 when it is due now), or
// DISPLAY_WAIT_FOREVER when there is none: no source, no window yet, or the source ran out. Its
// clock begins at the first call with the window up.
int timed_wait_ms() {
    if (!timed.active || user32_input_window() == nullptr) {
        return DISPLAY_WAIT_FOREVER;
    }
    const std::uint64_t now = win32_steady_ms();
    if (!timed.begun) {
        timed.begun = true;
        timed.start_ms = now;
    }
    if (!timed.holding) {
        timed.holding = timed.moves.next(&timed.held);
        if (!timed.holding) {
            end_timed_source();
            return DISPLAY_WAIT_FOREVER;
        }
    }
    const std::uint64_t elapsed = now > timed.start_ms ? now - timed.start_ms : 0; // a set clock
    if (timed.held.at_ms <= elapsed) {
        return 0;
    }
    const std::uint64_t left = timed.held.at_ms - elapsed;
    constexpr std::uint64_t LONGEST = 0x7FFFFFFF; // the most one wait can be told
    return static_cast<int>(left < LONGEST ? left : LONGEST);
}

// Every move due by now, added up into one WM_MOUSEMOVE from where the program last put the
// pointer; false when none is due. Offsets add up modulo 2^16, as the window reads positions.
bool take_timed_moves(MSG* message) {
    int home_x = 0;
    int home_y = 0;
    if (timed_wait_ms() != 0 || !user32_pointer_request(&home_x, &home_y)) {
        return false;
    }
    auto x = static_cast<std::uint32_t>(home_x);
    auto y = static_cast<std::uint32_t>(home_y);
    do {
        x += static_cast<std::uint32_t>(timed.held.dx);
        y += static_cast<std::uint32_t>(timed.held.dy);
        timed.holding = false;
    } while (timed_wait_ms() == 0);
    *message =
        make_message(user32_input_window(), WM_MOUSEMOVE, 0,
                     pack_position(static_cast<int>(x & 0xFFFFu), static_cast<int>(y & 0xFFFFu)));
    return true;
}

} // namespace

void win32_set_timed_moves(const Win32TimedMoves& source) {
    timed = {source, source.next != nullptr, false, 0, false, {0, 0, 0}};
}

bool win32_timed_moves_active() {
    return timed.active;
}

bool user32_pointer_moved(int x, int y) {
    if (pointer_known && pointer.x == x && pointer.y == y) {
        return false;
    }
    pointer_known = true;
    pointer = {x, y};
    HWND window = user32_input_window();
    if (window == nullptr) {
        return true;
    }
    MSG* waiting = last(&input);
    if (waiting != nullptr && waiting->message == WM_MOUSEMOVE) {
        *waiting = make_message(window, WM_MOUSEMOVE, 0, pack_position(x, y));
        return true;
    }
    push(&input, make_message(window, WM_MOUSEMOVE, 0, pack_position(x, y)));
    return true;
}

void user32_reset_messages() {
    posted = {};
    input = {};
    quit_requested = false;
    quit_code = 0;
    pointer_known = false;
    pointer = {0, 0};
    timed = {{nullptr, nullptr}, false, false, 0, false, {0, 0, 0}};
}

BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
    if (message == nullptr || window != nullptr || first != 0 || last != 0) {
        return -1; // only the whole queue of the thread is provided
    }
    for (;;) {
        DisplayEvent event;
        while (display_poll(&event)) {
            take_in(event);
        }
        if (pop(&posted, message)) {
            return TRUE;
        }
        if (quit_requested) {
            quit_requested = false;
            *message = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(quit_code), 0);
            return FALSE;
        }
        if (pop(&input, message)) {
            return TRUE;
        }
        HWND painted = user32_input_window();
        if (user32_needs_paint(painted)) {
            *message = make_message(painted, WM_PAINT, 0, 0);
            return TRUE;
        }
        if (take_timed_moves(message)) {
            return TRUE;
        }
        switch (display_wait(&event, timed_wait_ms())) {
        case DisplayWaited::event:
            take_in(event);
            break;
        case DisplayWaited::timed_out:
            break; // a move is due
        case DisplayWaited::ended:
            // No input will ever come again: end the loop rather than wait forever.
            layer_record_failure("the input ended", display_error());
            PostQuitMessage(QUIT_INPUT_ENDED);
            break;
        }
    }
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    if (message == nullptr) {
        return FALSE;
    }
    if (message->message == WM_KEYDOWN) {
        const int character = key_character(static_cast<std::uint32_t>(message->wParam),
                                            static_cast<std::uint32_t>(message->lParam));
        if (character >= 0) {
            push(&posted, make_message(message->hwnd, WM_CHAR, static_cast<WPARAM>(character),
                                       message->lParam));
        }
        return TRUE;
    }
    return message->message == WM_KEYUP ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    RECT unused;
    if (!user32_window_rect(message->hwnd, &unused)) {
        return 0; // the window has gone since the message was made
    }
    if (layer_message_hooks.dispatch != nullptr) {
        layer_message_hooks.dispatch(*message);
    }
    return user32_procedure_of(message->hwnd)(message->hwnd, message->message, message->wParam,
                                              message->lParam);
}

void WINAPI PostQuitMessage(int exit_code) {
    quit_requested = true;
    quit_code = exit_code;
}
