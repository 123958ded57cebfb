// Which key presses produce a character, for TranslateMessage. Printable keys give their
// character (Shift and Caps Lock choose the case of letters, Shift the upper symbol of the other
// keys as on a US keyboard); Escape, Return, Backspace and Tab give their control codes; Control
// with a letter gives the letter's control code. Alt combinations are system keys and give none,
// and so do Delete, arrows, function keys and lone modifiers.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <cstring>

namespace {

constexpr int NO_CHARACTER = -1;

// The symbol Shift gives on a US keyboard, for the keys that are neither letters nor controls.
int shifted_symbol(std::uint32_t key) {
    static constexpr char plain[] = "`1234567890-=[]\\;',./";
    static constexpr char shifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    const char* at = key != 0 ? std::strchr(plain, static_cast<int>(key)) : nullptr;
    return at != nullptr ? shifted[at - plain] : static_cast<int>(key);
}

int control_character(std::uint32_t key, bool shift) {
    if (key >= 'a' && key <= 'z') {
        return static_cast<int>(key - 'a' + 1);
    }
    switch (key) {
    case '[':
        return 0x1B;
    case '\\':
        return 0x1C;
    case ']':
        return 0x1D;
    case ' ':
        return ' ';
    case '2':
        return shift ? 0x00 : NO_CHARACTER; // Control-@
    case '6':
        return shift ? 0x1E : NO_CHARACTER; // Control-^
    case '-':
        return shift ? 0x1F : NO_CHARACTER; // Control-_
    case KEY_RETURN:
        return 0x0A;
    case KEY_BACKSPACE:
        return 0x7F;
    case KEY_ESCAPE:
        return 0x1B;
    default:
        return NO_CHARACTER;
    }
}

int keypad_character(std::uint32_t key, std::uint32_t modifiers) {
    const bool control = (modifiers & KEY_MOD_CTRL) != 0;
    if (key == KEY_KP_ENTER) {
        return control ? 0x0A : 0x0D;
    }
    if (control) {
        return NO_CHARACTER;
    }
    switch (key) {
    case KEY_KP_DIVIDE:
        return '/';
    case KEY_KP_MULTIPLY:
        return '*';
    case KEY_KP_MINUS:
        return '-';
    case KEY_KP_PLUS:
        return '+';
    default:
        break;
    }
    // Digits and the point only while Num Lock is on; otherwise these keys move the caret.
    if ((modifiers & KEY_MOD_NUM) == 0) {
        return NO_CHARACTER;
    }
    if (key >= KEY_KP_1 && key <= KEY_KP_9) {
        return static_cast<int>('1' + (key - KEY_KP_1));
    }
    if (key == KEY_KP_0) {
        return '0';
    }
    return key == KEY_KP_PERIOD ? '.' : NO_CHARACTER;
}

} // namespace

int key_character(std::uint32_t key, std::uint32_t modifiers) {
    const bool shift = (modifiers & KEY_MOD_SHIFT) != 0;
    if ((modifiers & KEY_MOD_ALT) != 0) {
        return NO_CHARACTER;
    }
    if ((key & KEY_SCANCODE_BIT) != 0) {
        return keypad_character(key, modifiers);
    }
    if ((modifiers & KEY_MOD_CTRL) != 0) {
        return control_character(key, shift);
    }
    if (key >= 'a' && key <= 'z') {
        const bool upper = shift != ((modifiers & KEY_MOD_CAPS) != 0);
        return static_cast<int>(upper ? key - 'a' + 'A' : key);
    }
    if (key == KEY_BACKSPACE || key == KEY_TAB || key == KEY_RETURN || key == KEY_ESCAPE) {
        return static_cast<int>(key);
    }
    if (key >= 0x20 && key < KEY_DELETE) {
        return shift ? shifted_symbol(key) : static_cast<int>(key);
    }
    // A key of another layout: its own character, below the surrogates or above them.
    const bool character = (key >= 0xA0 && key < 0xD800) || (key > 0xDFFF && key <= 0x10FFFF);
    return character ? static_cast<int>(key) : NO_CHARACTER;
}
