#pragma once
// A copy of the source content for one test to damage; removed at the end.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

struct ContentCopy
{
    ContentCopy()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_content_XXXXXX").string();
        root = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
        if (!root.empty()) std::filesystem::copy(LR_SOURCE_ASSETS, root, std::filesystem::copy_options::recursive);
    }
    ~ContentCopy() { std::filesystem::remove_all(root); }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;
    /// A JSON file of the copy (comments allowed, as the game reads them).
    nlohmann::json Read(const std::string& rel) const
    {
        std::ifstream in(root + "/" + rel);
        return nlohmann::json::parse(in, nullptr, true, true);
    }
    /// Replaces a file of the copy.
    void Write(const std::string& rel, const std::string& text) const
    {
        std::ofstream(root + "/" + rel, std::ios::trunc | std::ios::binary) << text;
    }
    std::string root;
};
