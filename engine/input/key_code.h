#pragma once
// Keys by code. Printable keys use their lower-case ASCII value, the rest sit above 255.
// The Android back button arrives as Escape (SDL reports it as AC_BACK; the SDL source maps it).
#include <cstdint>
#include <string_view>

namespace engine
{
enum class KeyCode : uint16_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift,
    RightControl,
    LeftControl,
    RightAlt,
    LeftAlt,
    Menu = 319,
};

/// Number of distinct key codes the input state tracks.
constexpr int KeyCodeCount = 320;

/// Name of a key as written in input scripts ("Escape", "Space", "A", "Alpha1", "F5").
std::string_view KeyCodeName(KeyCode key);
/// Key for a name (case-insensitive); KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
} // namespace engine
