#include "game/content/level_list.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/json_number.h"

namespace
{
using nlohmann::json;

class Mapper
{
public:
    explicit Mapper(std::vector<std::string>& problems) : problems_(problems) {}

    void Fault(const std::string& pointer, const std::string& what) { problems_.push_back(pointer + ": " + what); }

    void Read(const json& j, const std::string& at, std::string& out)
    {
        if (j.is_string())
            out = j.get<std::string>();
        else
            Fault(at, "expected a string, found " + std::string(j.type_name()));
    }
    void Read(const json& j, const std::string& at, float& out)
    {
        if (engine::JsonFloat(j, out)) return;
        if (j.is_number())
            Fault(at, "number " + j.dump() + " is beyond the range of a float");
        else
            Fault(at, "expected a number, found " + std::string(j.type_name()));
    }
    void Read(const json& j, const std::string& at, int& out)
    {
        if (j.is_number_integer()) {
            const auto v = j.get<int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(v);
                return;
            }
            Fault(at, "integer out of range");
        } else if (j.is_number_float() && std::isfinite(j.get<double>()) &&
                   j.get<double>() == std::floor(j.get<double>()) && std::abs(j.get<double>()) < 2e9) {
            out = static_cast<int>(j.get<double>());
        } else {
            Fault(at, "expected a whole number, found " + (j.is_number() ? j.dump() : std::string(j.type_name())));
        }
    }
    template <class T>
    void Read(const json& j, const std::string& at, std::vector<T>& out)
    {
        if (!j.is_array()) {
            Fault(at, "expected an array, found " + std::string(j.type_name()));
            return;
        }
        std::vector<T> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T item{};
            const std::size_t before = problems_.size();
            Read(j[i], at + "/" + std::to_string(i), item);
            // An element of the wrong type is left out rather than kept as an empty value.
            if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>)
                if (problems_.size() != before) continue;
            items.push_back(std::move(item));
        }
        out = std::move(items);
    }
    void Read(const json& j, const std::string& at, BotData& bot)
    {
        if (!j.is_object()) {
            Fault(at, "expected a bot object, found " + std::string(j.type_name()));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string p = at + "/" + key;
            if (key == "rider")
                Read(*it, p, bot.rider);
            else if (key == "pet")
                Read(*it, p, bot.pet);
            else if (key == "position")
                Read(*it, p, bot.position);
            else if (key == "iqLevel")
                Read(*it, p, bot.iqLevel);
            else
                Unknown(p);
        }
    }
    void Read(const json& j, const std::string& at, LevelData& level)
    {
        if (!j.is_object()) {
            Fault(at, "expected a level object, found " + std::string(j.type_name()));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string p = at + "/" + key;
            if (key == "levelName")
                Read(*it, p, level.levelName);
            else if (key == "environmentName")
                Read(*it, p, level.environmentName);
            else if (key == "obstacleList")
                Read(*it, p, level.obstacleList);
            else if (key == "botList")
                Read(*it, p, level.botList);
            else if (key == "powerList")
                Read(*it, p, level.powerList);
            else
                Unknown(p);
        }
    }

private:
    void Unknown(const std::string& pointer)
    {
        // Notes ("//...") are the file's comments; anything else is probably a misspelt member.
        const std::size_t slash = pointer.rfind('/');
        if (pointer.compare(slash + 1, 2, "//") == 0) return;
        Fault(pointer, "unknown member, ignored");
    }

    std::vector<std::string>& problems_;
};
} // namespace

LevelFileRead LevelFile::Parse(std::string_view text)
{
    LevelFileRead out;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const json::exception& e) {
        out.problems.push_back(std::string("not valid JSON: ") + e.what()); // names the byte
        return out;
    }
    if (!doc.is_object()) {
        out.problems.push_back(std::string("expected an object with \"levelList\", found ") + doc.type_name());
        return out;
    }
    LevelList list;
    Mapper mapper(out.problems);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "levelList") {
            mapper.Read(*it, "/levelList", list.levelList);
        } else if (it.key().rfind("//", 0) != 0) {
            mapper.Fault("/" + it.key(), "unknown member, ignored");
        }
    }
    if (!doc.contains("levelList")) out.problems.push_back("/levelList: missing; the file holds no levels");
    out.list = std::move(list);
    return out;
}

std::string LevelFile::ToJson(const LevelList& list, int indent)
{
    json levels = json::array();
    for (const LevelData& l : list.levelList) {
        json bots = json::array();
        for (const BotData& b : l.botList)
            bots.push_back({{"rider", b.rider}, {"pet", b.pet}, {"position", b.position}, {"iqLevel", b.iqLevel}});
        levels.push_back({{"levelName", l.levelName},
                          {"environmentName", l.environmentName},
                          {"obstacleList", l.obstacleList},
                          {"botList", bots},
                          {"powerList", l.powerList}});
    }
    return json{{"levelList", levels}}.dump(indent);
}
