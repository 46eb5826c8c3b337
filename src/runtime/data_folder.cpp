/*
 * Resolves the data folder on path text alone and leaves the disk check to a callable passed in,
 * which gameDataFolder binds to the real file system.
 */
#include "runtime/data_folder.h"

#include <filesystem>
#include <system_error>

#ifndef VALDORIA_INSTALLED_DATA
#define VALDORIA_INSTALLED_DATA "../share/valdoria"
#endif

namespace valdoria::rt {

namespace {

std::string plain(const std::filesystem::path& folder) {
    // Normalizing "/usr/bin/../share/valdoria" gives "/usr/share/valdoria" without following
    // symlinks; a path ending in ".." keeps a trailing "/", which the loop strips.
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::string dataFolder(const std::string& executableFolder, std::string_view installedData,
                       const std::function<bool(const std::string&)>& isFolder) {
    if (!installedData.empty()) {
        // An absolute installedData replaces executableFolder in this join.
        std::string installed = plain(std::filesystem::path(executableFolder) / installedData);
        if (isFolder(installed)) return installed;
    }
    return plain(executableFolder);
}

std::string_view installedDataFolder() { return VALDORIA_INSTALLED_DATA; }

std::string gameDataFolder(const std::string& executableFolder) {
    return dataFolder(executableFolder, VALDORIA_INSTALLED_DATA, [](const std::string& folder) {
        // With an error code, a failed lookup counts as no folder instead of throwing.
        std::error_code ec;
        return std::filesystem::is_directory(folder, ec);
    });
}

std::string runningExecutableFolder(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

}  // namespace valdoria::rt
