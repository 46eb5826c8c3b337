// valdoria-console: runs the game on the headless host, driven by commands from a file or standard input.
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
    while (std::getline(in, line)) {
        if (!console.runLine(++number, line)) break;
    }
    console.finish();
    return console.failed() == 0 ? 0 : 1;
}
