/*
 * Gives the sound tests a scratch folder, the generated pieces as bytes and a measure of loudness.
 * A test writes a piece into the folder, opens it on a device and measures what the engine
 * renders. Rendering also moves the engine on, so each measurement begins where the last one
 * ended.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "score.h"
#include "sound/midi_engine.h"

namespace valdoria::sound::fixture {

// A fresh folder of this test process's own under the system's temporary folder.
inline std::filesystem::path scratchDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("valdoria-sound-" + name + "-" + std::to_string(::getpid()));
    // A process number can come round again, so leftovers under the same name are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> pieceBytes(const std::string& fileName) {
    for (auto& piece : valdoria::midigen::allPieces()) {
        if (piece.fileName == fileName) return piece.bytes;
    }
    throw std::invalid_argument("no such piece: " + fileName);
}

// Runs the engine for `seconds` of sound and gives the root mean square of both channels.
inline double renderRms(MidiEngine& engine, double seconds) {
    constexpr int kBlock = 512;
    std::vector<float> left(kBlock), right(kBlock);
    long frames = std::lround(seconds * engine.sampleRate());
    double sum = 0.0;
    long count = 0;
    while (frames > 0) {
        // The last block may be shorter than 512 frames.
        const int n = static_cast<int>(std::min<long>(frames, kBlock));
        engine.renderFrames(n, left.data(), right.data());
        for (int i = 0; i < n; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
        // Two samples per frame, one for each channel.
        count += 2 * n;
        frames -= n;
    }
    // Zero frames give 0 instead of a division by zero.
    return count ? std::sqrt(sum / count) : 0.0;
}

}  // namespace valdoria::sound::fixture
