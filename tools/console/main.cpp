// valdoria-console: runs the game on the headless host (or, with --desktop, through the desktop host's widgets),
// driven by commands from a file or standard input.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "console.h"
#include "input_checks.h"
#include "runtime/data_folder.h"

#ifndef VALDORIA_VERSION
#define VALDORIA_VERSION "0"
#endif

namespace {

constexpr const char* kHelp =
    "Usage: valdoria-console [--desktop [--fullscreen]] [--screen WxH] [FILE]\n"
    "Runs Valdoria without a screen on a virtual clock, driven by commands read\n"
    "from FILE or, without FILE, from standard input (start, click NAME,\n"
    "pick NAME INDEX, set NAME.PROP VALUE, get NAME.PROP, expect NAME.PROP VALUE,\n"
    "advance MS, tick NAME [N], render FORM FILE, quit, ...). It ends with the line\n"
    "\"N passed, M failed\"; the exit status is 0 when nothing failed, 1 otherwise,\n"
    "2 for a file it cannot read or an answer it cannot write.\n"
    "\n"
    "Options:\n"
    "  --desktop      deliver the same commands through the desktop host's real\n"
    "                 widgets, on Qt's offscreen platform and the same virtual clock\n"
    "  --fullscreen   with --desktop: the game as it plays in full screen, its\n"
    "                 windows inside one surface\n"
    "  --screen WxH   the offscreen screen's size in pixels for --desktop\n"
    "                 (default 1280x1024)\n"
    "  -h, --help     show this help and quit\n"
    "  -v, --version  show the version and quit\n"
    "\n"
    "See valdoria-console(6) for the commands and how their results print.\n";

constexpr const char* kLicence =
    "Copyright 2026 the Valdoria developers. The program is under the MIT licence,\n"
    "its pictures and music under Creative Commons Attribution 4.0, and the\n"
    "Liberation Sans fonts inside it under the GNU GPL version 2 with the font\n"
    "exception.\n";

constexpr const char* kUsage = "usage: valdoria-console [--desktop [--fullscreen]] [--screen WxH] [FILE]\n";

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

// Reads one line into `line`, at most `cap` bytes of it. Returns false at the end of the input; `tooLong` tells a
// line that went past the cap, of which nothing more is read.
bool readLine(std::istream& in, std::string& line, std::size_t cap, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        if (line.size() == cap) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

// The UTF-8 byte-order mark that some editors put before a file's first line.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Answers that cannot be written (a full disk, a closed pipe) are lost, and a caller reading them would wait for
// ever: the console says so on standard error and stops with status 2.
int outputLost(int error) {
    std::cerr << "valdoria-console: cannot write to standard output: " << std::strerror(error) << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    valdoria::console::ConsoleMode mode;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp << std::flush;
            return std::cout ? 0 : outputLost(errno);
        }
        if (arg == "--version" || arg == "-v") {
            std::cout << "valdoria-console " << VALDORIA_VERSION << '\n' << kLicence << std::flush;
            return std::cout ? 0 : outputLost(errno);
        }
        if (arg == "--desktop") {
            mode.desktop = true;
        } else if (arg == "--fullscreen") {
            mode.fullScreen = true;
        } else if (arg == "--screen" && i + 1 < argc) {
            if (!parseScreen(argv[++i], mode)) {
                std::cerr << "valdoria-console: --screen takes WIDTHxHEIGHT in pixels, such as 1280x1024, not "
                          << argv[i] << '\n';
                return 2;
            }
        } else if (arg.starts_with("-") || path) {
            std::cerr << kUsage;
            return 2;
        } else {
            path = argv[i];
        }
    }
    if (mode.fullScreen && !mode.desktop) {
        std::cerr << "valdoria-console: --fullscreen shows the desktop mode in full screen; give --desktop too\n";
        return 2;
    }
    if (mode.desktop && !valdoria::console::Console::canShowDesktop()) {
        std::cerr << "valdoria-console: this console is built without the desktop host; --desktop is not available\n";
        return 2;
    }
    // With standard output closed, the first file opened would take its place and receive the answers.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) return outputLost(errno);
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

    const std::string dataFolder = valdoria::rt::gameDataFolder(valdoria::rt::runningExecutableFolder(argv[0]));
    valdoria::console::Console console(std::cout, dataFolder, mode);
    std::string line;
    int number = 0;
    bool tooLong = false;
    while (readLine(in, line, valdoria::console::kMaxLineBytes, tooLong)) {
        if (number == 0 && std::string_view(line).starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        if (tooLong) {  // no command is that long: the input is not a command file, and reading stops
            console.inputError(++number, "line longer than " + std::to_string(valdoria::console::kMaxLineBytes) +
                                             " bytes; reading stops");
            break;
        }
        bool goOn = console.runLine(++number, line);
        if (!std::cout) return outputLost(errno);
        if (!goOn) break;
    }
    console.finish();
    if (!std::cout) return outputLost(errno);
    return console.failed() == 0 ? 0 : 1;
}
