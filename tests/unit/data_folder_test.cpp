/*
 * Checks how the folder holding the game's data is chosen from the executable's folder: the
 * installed folder if it exists, otherwise the executable's own. The table-driven cases pass a
 * predicate that answers from a set of strings, so they need no disk. The last test builds real
 * folders under the temporary directory and goes through gameDataFolder instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "runtime/data_folder.h"

using valdoria::rt::dataFolder;

namespace {

struct DataFolderCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* what;
    std::string executableFolder;
    std::set<std::string> folders;  // the folders that exist
    std::string expected;
};

class DataFolderTest : public ::testing::TestWithParam<DataFolderCase> {};

TEST_P(DataFolderTest, TheGamesFilesAreBesideTheExecutableOrInTheInstalledDataFolder) {
    const DataFolderCase& c = GetParam();
    // The lookup compares exact text, so "/usr/bin/../share/valdoria" would not match an entry
    // "/usr/share/valdoria".
    auto isFolder = [&](const std::string& folder) { return c.folders.count(folder) > 0; };
    EXPECT_EQ(dataFolder(c.executableFolder, "../share/valdoria", isFolder), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataFolderTest,
    ::testing::Values(
        DataFolderCase{"buildTree", "build tree: no share folder beside bin", "/home/ann/valdoria/build/bin", {}, "/home/ann/valdoria/build/bin"},
        DataFolderCase{"installedInUsr", "installed in /usr", "/usr/bin", {"/usr/share/valdoria"}, "/usr/share/valdoria"},
        DataFolderCase{"movedPrefix", "a prefix moved elsewhere", "/tmp/moved/opt/bin", {"/tmp/moved/opt/share/valdoria"},
                       "/tmp/moved/opt/share/valdoria"},
        DataFolderCase{"otherGamesShare", "another game's share folder does not count", "/opt/game/bin", {"/opt/game/share/other"},
                       "/opt/game/bin"},
        DataFolderCase{"tidied", "a trailing slash and dot parts are tidied", "/usr/./bin/", {"/usr/share/valdoria"},
                       "/usr/share/valdoria"},
        DataFolderCase{"buildTreeTrailingSlash", "build tree with a trailing slash", "/src/build/bin/", {}, "/src/build/bin"},
        DataFolderCase{"root", "executable at the root", "/", {"/share/valdoria"}, "/share/valdoria"},
        DataFolderCase{"relative", "relative folder", "build/bin", {"build/share/valdoria"}, "build/share/valdoria"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolder, NoInstalledFolderGivenMeansBesideTheExecutable) {
    // The predicate accepts every path, so this result cannot come from a folder being absent.
    EXPECT_EQ(dataFolder("/usr/bin", "", [](const std::string&) { return true; }), "/usr/bin");
}

// The real file system: an installed layout with the data folder, and a plain file where the folder would be.
TEST(DataFolder, GameDataFolderLooksAtTheRealFileSystem) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("valdoria-data-folder-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The build's own layout: share/valdoria beside bin, or share/games/valdoria beside games as Debian has it.
    const fs::path installed = (root / "installed/bin" / valdoria::rt::installedDataFolder()).lexically_normal();
    fs::create_directories(root / "installed/bin");
    fs::create_directories(installed);
    fs::create_directories(root / "file/bin");
    // Only the parent is made: the last name must stay free for the file, and ofstream creates no
    // folders.
    fs::create_directories((root / "file/bin" / valdoria::rt::installedDataFolder()).lexically_normal().parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // checks.
    std::ofstream((root / "file/bin" / valdoria::rt::installedDataFolder()).lexically_normal()) << "not a folder";

    EXPECT_EQ(valdoria::rt::gameDataFolder((root / "installed/bin").string()), installed.string());
    EXPECT_EQ(valdoria::rt::gameDataFolder((root / "file/bin").string()), (root / "file/bin").string());
    // EXPECT failures do not leave the test, so this cleanup still runs after one.
    fs::remove_all(root);
}

}  // namespace
