#include "engine/assets/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "engine/core/float_chars.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"

namespace engine
{
ReadContext::ReadContext(std::string file, bool logErrors) : file_(std::move(file)), log_(logErrors) {}

void ReadContext::Error(std::string_view message) { ErrorAt(pointer_, message); }

void ReadContext::ErrorAt(const std::string& pointer, std::string_view message)
{
    std::string line = file_;
    line += ": ";
    if (!pointer.empty()) {
        line += pointer;
        line += ": ";
    }
    line += message;
    if (log_) Log::Error(line);
    errors_.push_back(std::move(line));
    faults_.push_back({pointer, std::string(message)});
}

void ReadContext::Push(std::string_view key)
{
    marks_.push_back(pointer_.size());
    pointer_ += '/';
    // JSON pointer escapes: ~ as ~0, / as ~1.
    for (char c : key) {
        if (c == '~')
            pointer_ += "~0";
        else if (c == '/')
            pointer_ += "~1";
        else
            pointer_ += c;
    }
}

void ReadContext::Push(std::size_t index)
{
    marks_.push_back(pointer_.size());
    pointer_ += '/';
    pointer_ += std::to_string(index);
}

void ReadContext::Pop()
{
    if (marks_.empty()) return;
    pointer_.resize(marks_.back());
    marks_.pop_back();
}

const std::string* EnumTable::NameOf(int64_t v) const
{
    for (auto& [n, x] : values)
        if (x == v) return &n;
    return nullptr;
}

const int64_t* EnumTable::ValueOf(std::string_view n) const
{
    for (auto& [name, x] : values)
        if (name == n) return &x;
    return nullptr;
}

namespace detail
{
std::string Expected(std::string_view what, const nlohmann::json& j)
{
    std::string s = "expected ";
    s += what;
    s += ", found ";
    s += j.type_name();
    return s;
}

std::string DemangledName(std::type_index t)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx)
{
    if (!j.is_number()) {
        ctx.Error(Expected("number", j));
        return false;
    }
    out = j.get<double>();
    return true;
}

bool ReadInteger(const nlohmann::json& j, int64_t min, uint64_t max, int64_t& out, ReadContext& ctx)
{
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > max) {
            ctx.Error("integer out of range");
            return false;
        }
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i < min || (i > 0 && static_cast<uint64_t>(i) > max)) {
            ctx.Error("integer out of range");
            return false;
        }
        out = i;
        return true;
    }
    if (j.is_number_float()) {
        // 3.0 is fine; 2.5 is not an integer.
        const double d = j.get<double>();
        // Below 2^63 before the conversion (INT64_MAX as a double rounds up to 2^63, which no
        // int64 holds), then checked against max exactly.
        if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(min) && d < 0x1p63) {
            const int64_t i = static_cast<int64_t>(d);
            if (i < 0 || static_cast<uint64_t>(i) <= max) {
                out = i;
                return true;
            }
        }
        ctx.Error("expected integer, found " + j.dump());
        return false;
    }
    ctx.Error(Expected("integer", j));
    return false;
}

bool ReadFloats(const nlohmann::json& j, float* out, int n, ReadContext& ctx)
{
    bool ok = j.is_array() && j.size() == static_cast<std::size_t>(n);
    if (ok)
        for (int i = 0; i < n; ++i) ok = ok && IsJsonFloat(j[i]);
    if (!ok) {
        ctx.Error("expected array of " + std::to_string(n) + " numbers (within a float's range)");
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx)
{
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) {
                out = Color(ch[0], ch[1], ch[2], ch[3]);
                return true;
            }
        }
        ctx.Error("expected colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return false;
    }
    bool ok = j.is_array() && (j.size() == 3 || j.size() == 4);
    if (ok)
        for (auto& e : j) ok = ok && IsJsonFloat(e);
    if (!ok) {
        ctx.Error("expected colour [r, g, b] or [r, g, b, a] (0..1) or \"#RRGGBB(AA)\"");
        return false;
    }
    out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
    return true;
}

nlohmann::json FloatJson(float v)
{
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    auto r = engine::FloatToChars(buf, buf + sizeof buf, v);
    double d = v;
    engine::FloatFromChars(buf, r.ptr, d);
    return d;
}

nlohmann::json FloatsJson(const float* v, int n)
{
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < n; ++i) a.push_back(FloatJson(v[i]));
    return a;
}
} // namespace detail
} // namespace engine
