#include "game/ui/store_links.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace
{
StoreLinks Defaults()
{
    return {"https://play.google.com/store/apps/details?id={id}", "fb://page/ravogames",
            "https://www.facebook.com/ravogames"};
}
} // namespace

StoreLinks StoreLinks::Parse(const std::string& text, const std::string& fileName)
{
    StoreLinks links = Defaults();
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Errorf("{}: not a JSON object; using the built-in addresses", fileName);
        return links;
    }
    auto read = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            engine::Log::Errorf("{}: /{}: expected a string; keeping the built-in address", fileName, key);
    };
    read("storePage", links.storePage);
    read("socialDeepLink", links.socialDeepLink);
    read("makerWebPage", links.makerWebPage);
    return links;
}

const StoreLinks& StoreLinks::Get()
{
    static const StoreLinks links = [] {
        const std::string text = engine::Resources::LoadText("links");
        return text.empty() ? Defaults() : Parse(text, "links.json");
    }();
    return links;
}

std::string StoreLinks::StorePageFor(const std::string& packageId) const
{
    std::string s = storePage;
    if (auto p = s.find("{id}"); p != std::string::npos) s.replace(p, 4, packageId);
    return s;
}
