#include "game/data/profile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/prefs/data_file.h"
#include "game/data/security.h"

#ifndef LR_SAVE_PASSPHRASE
#error "LR_SAVE_PASSPHRASE must be set by the build"
#endif

namespace
{
constexpr const char* kMembers[] = {"nCoins", "level", "playCount", "keyCount", "firstTime"};

void Note(Profile::MappedData& m, const std::string& what)
{
    m.exact = false;
    if (!m.problems.empty()) m.problems += "; ";
    m.problems += what;
}

/// A JSON number as a 32-bit int: integers beyond the range are clamped, integral floats
/// are taken, anything else keeps the default.
void ReadInt(const nlohmann::json& obj, const char* name, int& out, Profile::MappedData& m)
{
    auto it = obj.find(name);
    if (it == obj.end()) {
        Note(m, std::string("missing '") + name + "'");
        return;
    }
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        out = v > uint64_t(hi) ? int(hi) : int(v);
        if (v > uint64_t(hi)) Note(m, std::string("'") + name + "' too large, clamped");
    } else if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        out = int(v < lo ? lo : v > hi ? hi : v);
        if (v < lo || v > hi) Note(m, std::string("'") + name + "' out of range, clamped");
    } else if (it->is_number_float() && std::isfinite(it->get<double>()) &&
               it->get<double>() == std::floor(it->get<double>())) {
        const double v = it->get<double>();
        out = v < double(lo) ? int(lo) : v > double(hi) ? int(hi) : int(v);
        Note(m, std::string("'") + name + "' written as a float");
    } else {
        Note(m, std::string("'") + name + "' is not an integer");
    }
}
} // namespace

Profile::Profile() { LoadLocal(); }

std::string Profile::SavePath() { return engine::AppPaths::DataDir() + SAVE_FILE; }

std::string Profile::PassPhrase() { return LR_SAVE_PASSPHRASE; }

void Profile::SetCoinAmount(int v)
{
    if (!data) return;
    data->nCoins = v;
    modifed = true;
}

void Profile::SetKeyAmount(int v)
{
    if (!data) return;
    data->keyCount = v;
    modifed = true;
}

void Profile::SetLevel(int v)
{
    if (!data) return;
    data->level = v;
    modifed = true;
}

void Profile::SetPlayCount(int v)
{
    if (!data) return;
    data->playCount = v;
    modifed = true;
}

LocalDateTime Profile::FirstOpenTime() const
{
    if (data && !data->firstTime.empty())
        if (auto t = LocalDateTime::Parse(data->firstTime)) return *t;
    return LocalDateTime::Now();
}

std::string Profile::ToJson(const UserData& d)
{
    nlohmann::ordered_json j;
    j["nCoins"] = d.nCoins;
    j["level"] = d.level;
    j["playCount"] = d.playCount;
    j["keyCount"] = d.keyCount;
    j["firstTime"] = d.firstTime;
    // Raw UTF-8, compact; bytes that are not UTF-8 become U+FFFD instead of failing.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Profile::MappedData> Profile::FromJson(std::string_view json)
{
    const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    MappedData m;
    ReadInt(doc, "nCoins", m.data.nCoins, m);
    ReadInt(doc, "level", m.data.level, m);
    ReadInt(doc, "playCount", m.data.playCount, m);
    ReadInt(doc, "keyCount", m.data.keyCount, m);
    if (auto it = doc.find("firstTime"); it == doc.end())
        Note(m, "missing 'firstTime'");
    else if (it->is_string())
        m.data.firstTime = it->get<std::string>();
    else
        Note(m, "'firstTime' is not a text");
    for (const auto& [key, value] : doc.items()) {
        bool known = false;
        for (const char* name : kMembers) known = known || key == name;
        if (!known) Note(m, "unknown member '" + key + "'");
    }
    return m;
}

Profile::SaveRead Profile::ReadSave(const std::string& path)
{
    SaveRead r;
    engine::FileRead file = engine::ReadFileLimited(path, engine::FileLimits::kSave);
    if (file.status == engine::ReadStatus::Missing) return r;
    if (!file) {
        r.status = SaveRead::Status::Unreadable;
        r.problem = std::move(file.error);
        return r;
    }
    r.bytes = std::move(file.bytes);
    std::string error;
    if (auto plain = Security::TryDecrypt(r.bytes, PassPhrase(), &error)) {
        if (auto mapped = FromJson(*plain)) {
            r.status = SaveRead::Status::Ok;
            r.mapped = std::move(*mapped);
            r.problem = r.mapped.problems;
            return r;
        }
        error = "decrypted text is not a JSON object";
    }
    r.status = SaveRead::Status::Damaged;
    r.problem = error;
    return r;
}

void Profile::LoadLocal()
{
    const std::string path = SavePath();
    SaveRead read = ReadSave(path);
    using Status = SaveRead::Status;
    temporary_ = false;
    reportedTemporary_ = false;
    if (read.status == Status::Unreadable) {
        // Still the player's progress, maybe readable again tomorrow: never written over.
        temporary_ = true;
        engine::Log::Errorf("save file {}: {}; this run plays on a temporary profile and leaves the file as it is",
                            path, read.problem);
    } else if (read.status == Status::Damaged) {
        std::string error;
        if (auto copy = engine::MoveAside(path, read.bytes, &error)) {
            engine::Log::Warningf("save file {}: {}; a fresh profile starts, the damaged file moved to {}", path,
                                  read.problem, *copy);
        } else {
            temporary_ = true;
            engine::Log::Errorf("save file {}: {}, and it cannot be moved aside ({}); this run plays on a temporary "
                                "profile and leaves the file as it is",
                                path, read.problem, error);
        }
    } else if (read.status == Status::Ok) {
        data = read.mapped.data;
    }
    if (!data) {
        data = UserData{};
        data->firstTime = LocalDateTime::Now().Format();
        modifed = true;
    }
    std::string problem = read.status == Status::Ok ? read.problem : std::string();
    if (data->level < 0) {
        data->level = 1;
        if (problem.empty()) problem = "negative level, set to 1";
    }
    if (problem.empty()) return;
    // Taken with corrections: the next save replaces the file, so its bytes are kept beside it.
    std::string error;
    if (auto copy = engine::CopyAside(path, read.bytes, &error))
        engine::Log::Warningf("save file {}: {}; old file kept as {}", path, problem, *copy);
    else
        engine::Log::Warningf("save file {}: {}; could not keep a copy: {}", path, problem, error);
}

bool Profile::SaveLocal()
{
    if (!data) return false;
    const std::string path = SavePath();
    if (temporary_) {
        if (!std::exchange(reportedTemporary_, true))
            engine::Log::Errorf("save file {}: not written: it could not be read at start, and this run's temporary "
                                "profile must not replace it",
                                path);
        return false;
    }
    try {
        const std::string text = Security::Encrypt(ToJson(*data), PassPhrase());
        std::string error;
        if (!engine::EnsureDirectory(engine::AppPaths::DataDir(), &error) ||
            !engine::WriteFileAtomically(path, text, &error)) {
            engine::Log::Warningf("save file {}: {}; progress stays in memory until the next change", path, error);
            return false;
        }
    } catch (const std::exception& e) {
        engine::Log::Warningf("save file {}: {}; progress stays in memory until the next change", path, e.what());
        return false;
    }
    ++saveCount_;
    return true;
}

void Profile::LateUpdate()
{
    if (!modifed) return;
    modifed = false;
    SaveLocal();
}
