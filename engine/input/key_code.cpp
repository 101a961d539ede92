#include "engine/input/key_code.h"

#include <array>
#include <cctype>
#include <string>

namespace engine
{
namespace
{
struct NamedKey
{
    KeyCode key;
    std::string_view name;
};

constexpr NamedKey kNamed[] = {
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Quote, "Quote"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
    {KeyCode::Semicolon, "Semicolon"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::Backslash, "Backslash"},
    {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::BackQuote, "BackQuote"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::Menu, "Menu"},
};

// Names of the generated ranges, built once.
const std::array<std::string, KeyCodeCount>& RangeNames()
{
    static const std::array<std::string, KeyCodeCount> names = [] {
        std::array<std::string, KeyCodeCount> n;
        for (int i = 0; i <= 9; ++i) n[static_cast<int>(KeyCode::Alpha0) + i] = "Alpha" + std::to_string(i);
        for (int i = 0; i < 26; ++i) n[static_cast<int>(KeyCode::A) + i] = std::string(1, static_cast<char>('A' + i));
        for (int i = 0; i < 12; ++i) n[static_cast<int>(KeyCode::F1) + i] = "F" + std::to_string(i + 1);
        for (const NamedKey& k : kNamed) n[static_cast<int>(k.key)] = std::string(k.name);
        return n;
    }();
    return names;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

std::string_view KeyCodeName(KeyCode key)
{
    const int i = static_cast<int>(key);
    if (i <= 0 || i >= KeyCodeCount) return "None";
    const std::string& n = RangeNames()[i];
    return n.empty() ? std::string_view("None") : std::string_view(n);
}

KeyCode KeyCodeFromName(std::string_view name)
{
    if (name.empty()) return KeyCode::None;
    const auto& names = RangeNames();
    for (int i = 1; i < KeyCodeCount; ++i)
        if (!names[i].empty() && EqualsIgnoreCase(names[i], name)) return static_cast<KeyCode>(i);
    if (EqualsIgnoreCase(name, "Back")) return KeyCode::Escape;
    return KeyCode::None;
}
} // namespace engine
