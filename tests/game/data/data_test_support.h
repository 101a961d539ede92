#pragma once
// A fresh data folder for one test, removed afterwards; and small file helpers.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/app_paths.h"

class TempDataDir
{
public:
    TempDataDir() : old_(engine::AppPaths::DataDir())
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_data_XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
        engine::AppPaths::SetDataDir(path_);
    }
    ~TempDataDir()
    {
        engine::AppPaths::SetDataDir(old_);
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string old_, path_;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}
