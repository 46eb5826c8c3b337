#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace valdoria::rt {

// The folder that holds the game's files (its music), found from the folder of the running executable:
// `installedData` (the data folder relative to the executables' folder, "../share/valdoria" for an installed
// game) when that folder exists, otherwise the executables' folder itself, as in a build tree. The result has
// no "." or ".." parts and no trailing "/" (other than "/" itself), so file names joined to it read plainly.
std::string dataFolder(const std::string& executableFolder, std::string_view installedData,
                       const std::function<bool(const std::string&)>& isFolder);

// The same for this build of the game, with the data folder its install rules use, on the real file system.
std::string gameDataFolder(const std::string& executableFolder);

// That data folder, relative to the executables' folder ("../share/valdoria", "../share/games/valdoria", ...).
std::string_view installedDataFolder();

// The folder of the running executable (from /proc/self/exe; `argv0` when that cannot be read).
std::string runningExecutableFolder(const char* argv0);

}  // namespace valdoria::rt
