#pragma once
// Which addresses the game may hand to the platform to open: web pages (http, https) and the
// app store ("market:"). Nothing else, and nothing that could be read as more than one address.
#include <string>
#include <string_view>

namespace engine
{
/// True when url may be opened; otherwise false with the reason in `why`.
bool IsOpenableAddress(std::string_view url, std::string* why = nullptr);
/// The text with control and non-ASCII bytes written as \xNN, for log lines.
std::string PrintableForLog(std::string_view text);
} // namespace engine
