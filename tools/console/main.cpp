// valdoria-console: runs the game on the headless host (or, with --desktop, through the desktop host's widgets),
// driven by commands from a file or standard input.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "console.h"

namespace {

std::string executableFolder(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

constexpr const char* kUsage = "usage: valdoria-console [--desktop] [--screen WxH] [FILE]\n";

// "1280x1024": two whole numbers of pixels, each from 1 to 100000.
bool parseScreen(std::string_view text, valdoria::console::ConsoleMode& mode) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto whole = [](std::string_view s, int& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size() && out >= 1 && out <= 100000;
    };
    return whole(text.substr(0, x), mode.screenWidth) && whole(text.substr(x + 1), mode.screenHeight);
}

}  // namespace

int main(int argc, char** argv) {
    valdoria::console::ConsoleMode mode;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--desktop") {
            mode.desktop = true;
        } else if (arg == "--screen" && i + 1 < argc) {
            if (!parseScreen(argv[++i], mode)) {
                std::cerr << "valdoria-console: --screen takes WIDTHxHEIGHT in pixels, such as 1280x1024, not "
                          << argv[i] << '\n';
                return 2;
            }
        } else if (arg.starts_with("--") || path) {
            std::cerr << kUsage;
            return 2;
        } else {
            path = argv[i];
        }
    }
    if (mode.desktop && !valdoria::console::Console::canShowDesktop()) {
        std::cerr << "valdoria-console: this console is built without the desktop host; --desktop is not available\n";
        return 2;
    }
    std::ifstream file;
    if (path) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::cerr << "valdoria-console: " << path << " is a folder, not a command file\n";
            return 2;
        }
        file.open(path);
        if (!file) {
            std::cerr << "valdoria-console: cannot read " << path << '\n';
            return 2;
        }
    }
    std::istream& in = path ? static_cast<std::istream&>(file) : std::cin;

    valdoria::console::Console console(std::cout, executableFolder(argv[0]), mode);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (!console.runLine(++number, line)) break;
    }
    console.finish();
    return console.failed() == 0 ? 0 : 1;
}
