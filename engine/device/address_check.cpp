#include "engine/device/address_check.h"

#include <cctype>

#include "engine/core/log.h"

namespace engine
{
namespace
{
constexpr std::size_t kMaxLength = 2048;

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool Fail(std::string* why, const char* reason)
{
    if (why) *why = reason;
    return false;
}
} // namespace

bool IsOpenableAddress(std::string_view url, std::string* why)
{
    if (url.empty()) return Fail(why, "empty");
    if (url.size() > kMaxLength) return Fail(why, "too long");
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) return Fail(why, "spaces, control or non-ASCII characters");
    }
    if (StartsWithNoCase(url, "market://")) {
        if (url.size() == 9) return Fail(why, "store address without a target");
        return true;
    }
    std::size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return Fail(why, "only http, https and market addresses are opened");
    const std::size_t end = url.find_first_of("/?#", rest);
    const std::string_view host = url.substr(rest, end == std::string_view::npos ? std::string_view::npos : end - rest);
    if (host.empty()) return Fail(why, "no host");
    for (char ch : host) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == ':' || c == '[' || c == ']'))
            return Fail(why, "host has characters a host name cannot have");
    }
    return true;
}

std::string PrintableForLog(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '\\')
            out += fmt::format("\\x{:02X}", c);
        else
            out += ch;
    }
    return out;
}
} // namespace engine
