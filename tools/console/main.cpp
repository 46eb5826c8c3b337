// valdoria-console: runs the game on the headless host, driven by commands from a file or standard input.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "console.h"
#include "runtime/data_folder.h"

#ifndef VALDORIA_VERSION
#define VALDORIA_VERSION "0"
#endif

namespace {

constexpr const char* kHelp =
    "Usage: valdoria-console [--desktop] [--screen WxH] [FILE]\n"
    "Runs Valdoria without a screen on a virtual clock, driven by commands read from FILE or, without FILE,\n"
    "from standard input (start, click NAME, pick NAME INDEX, set NAME.PROP VALUE, get NAME.PROP,\n"
    "expect NAME.PROP VALUE, advance MS, tick NAME [N], render FORM FILE, quit, ...). It ends with the line\n"
    "\"N passed, M failed\"; the exit status is 0 when nothing failed, 1 otherwise, 2 for a file it cannot read.\n"
    "\n"
    "Options:\n"
    "  --desktop      deliver the same commands through the desktop host's real widgets, on Qt's offscreen\n"
    "                 platform and the same virtual clock\n"
    "  --screen WxH   the offscreen screen's size in pixels for --desktop (default 1280x1024)\n"
    "  -h, --help     show this help and quit\n"
    "  -v, --version  show the version and quit\n"
    "\n"
    "See valdoria-console(6) for the commands and how their results print.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kHelp;
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-v")) {
        std::cout << "valdoria-console " << VALDORIA_VERSION << '\n';
        return 0;
    }
    if (argc > 2) {
        std::cerr << "usage: valdoria-console [FILE]\n";
        return 2;
    }
    std::ifstream file;
    if (argc == 2) {
        std::error_code ec;
        if (std::filesystem::is_directory(argv[1], ec)) {
            std::cerr << "valdoria-console: " << argv[1] << " is a folder, not a command file\n";
            return 2;
        }
        file.open(argv[1]);
        if (!file) {
            std::cerr << "valdoria-console: cannot read " << argv[1] << '\n';
            return 2;
        }
    }
    std::istream& in = argc == 2 ? static_cast<std::istream&>(file) : std::cin;

    const std::string dataFolder = valdoria::rt::gameDataFolder(valdoria::rt::runningExecutableFolder(argv[0]));
    valdoria::console::Console console(std::cout, dataFolder);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (!console.runLine(++number, line)) break;
    }
    console.finish();
    return console.failed() == 0 ? 0 : 1;
}
