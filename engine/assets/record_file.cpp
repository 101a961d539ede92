#include "engine/assets/record_file.h"

namespace engine
{
void RecordReadContext::ReadRef(const std::string& path, void*, const RefTraits&)
{
    Error("'" + path + "': a data file holds no references to objects");
}

bool ParseDataJson(std::string_view text, nlohmann::json& out, ReadContext& ctx)
{
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
        return true;
    } catch (const nlohmann::json::exception& e) {
        ctx.Error(std::string("not valid JSON: ") + e.what()); // names the byte
        return false;
    }
}
} // namespace engine
