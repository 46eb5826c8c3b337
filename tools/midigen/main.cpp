// valdoria-midigen OUTDIR: writes the game's two pieces of music into OUTDIR.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "score.h"

// The exit status is 2 for wrong arguments and 1 for a failure. allPieces() composes both pieces
// before the loop opens its first file, so a mistake in the score throws while the files already
// in OUTDIR are still untouched.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: valdoria-midigen OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path outDir(argv[1]);
        std::filesystem::create_directories(outDir);
        for (const auto& piece : valdoria::midigen::allPieces()) {
            const auto path = outDir / piece.fileName;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(piece.bytes.data()), static_cast<std::streamsize>(piece.bytes.size()));
            // A failed open ends here too: the stream stays in its failed state and the write does
            // nothing.
            if (!out) {
                std::fprintf(stderr, "valdoria-midigen: cannot write %s\n", path.string().c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "valdoria-midigen: %s\n", error.what());
        return 1;
    }
    return 0;
}
