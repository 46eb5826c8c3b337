// valdoria-console: runs the game on the headless host, driven by commands from a file or standard input.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "console.h"
#include "input_checks.h"

namespace {

std::string executableFolder(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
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

}  // namespace

int main(int argc, char** argv) {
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

    valdoria::console::Console console(std::cout, executableFolder(argv[0]));
    std::string line;
    int number = 0;
    bool tooLong = false;
    while (readLine(in, line, valdoria::console::kMaxLineBytes, tooLong)) {
        if (tooLong) {  // no command is that long: the input is not a command file, and reading stops
            console.inputError(++number, "line longer than " + std::to_string(valdoria::console::kMaxLineBytes) +
                                             " bytes; reading stops");
            break;
        }
        if (!console.runLine(++number, line)) break;
    }
    console.finish();
    return console.failed() == 0 ? 0 : 1;
}
