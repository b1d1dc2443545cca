#pragma once

#include <cstdint>

namespace vexlar {

// The virtual-key codes of the Windows console that the closing wait looks
// at, under the calculator's own names so that the decision below builds and
// is tested on every platform.
namespace virtual_key {

inline constexpr std::uint16_t shift = 0x10;      // either Shift key
inline constexpr std::uint16_t control = 0x11;    // either Ctrl key
inline constexpr std::uint16_t alt = 0x12;        // either Alt key
inline constexpr std::uint16_t capsLock = 0x14;   // Caps Lock
inline constexpr std::uint16_t clear = 0x0C;      // keypad 5 with Num Lock off
inline constexpr std::uint16_t escape = 0x1B;     // Escape
inline constexpr std::uint16_t pageUp = 0x21;     // Page Up, on the keypad too
inline constexpr std::uint16_t pageDown = 0x22;   // Page Down, on the keypad too
inline constexpr std::uint16_t end = 0x23;        // End, on the keypad too
inline constexpr std::uint16_t home = 0x24;       // Home, on the keypad too
inline constexpr std::uint16_t left = 0x25;       // arrow left, on the keypad too
inline constexpr std::uint16_t up = 0x26;         // arrow up, on the keypad too
inline constexpr std::uint16_t right = 0x27;      // arrow right, on the keypad too
inline constexpr std::uint16_t down = 0x28;       // arrow down, on the keypad too
inline constexpr std::uint16_t insert = 0x2D;     // Insert, on the keypad too
inline constexpr std::uint16_t del = 0x2E;        // Delete, on the keypad too
inline constexpr std::uint16_t numpad0 = 0x60;    // keypad 0 with Num Lock on
inline constexpr std::uint16_t decimal = 0x6E;    // keypad point with Num Lock on
inline constexpr std::uint16_t f1 = 0x70;         // F1; F2 to F12 follow in order
inline constexpr std::uint16_t f12 = 0x7B;        // F12
inline constexpr std::uint16_t numLock = 0x90;    // Num Lock
inline constexpr std::uint16_t scrollLock = 0x91; // Scroll Lock

} // namespace virtual_key

// One console input event, as far as the closing wait looks at it.
struct ConsoleInputEvent {
    bool isKey = false;           // a keyboard event, not mouse, focus, size or menu
    bool keyDown = false;         // the key went down, rather than up
    std::uint16_t virtualKey = 0; // which key, as a virtual-key code
    char character = '\0';        // the character the key yields; '\0' for none
};

// True when `event` ends the closing wait: a key press that yields a
// character (control characters such as Enter, Escape and Ctrl+C included),
// or a press of Escape, F1-F12 or a cursor or editing key (arrows, Home,
// End, Page Up, Page Down, Insert, Delete), with or without a character.
// False for key releases, for events that are not keys, and for keys that
// yield nothing else, such as Shift, Ctrl, Alt, Caps Lock, Num Lock or
// Scroll Lock pressed alone.
bool endsKeyWait(const ConsoleInputEvent& event);

} // namespace vexlar
