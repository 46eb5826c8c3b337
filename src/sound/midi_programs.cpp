/*
 * Scans a MIDI file in memory and collects each (bank, program) pair that a note sounds with.
 * instrumentsPlayed() walks the file chunk by chunk and gives every track chunk a fresh
 * TrackReader, so selections never carry over between tracks. The reader alternates delta times
 * and events, and all readers add to the one set that is returned.
 */
#include "sound/midi_programs.h"

#include <array>
#include <cstdint>

namespace valdoria::sound {

namespace {

constexpr int kPercussionChannel = 9;
constexpr int kPercussionBank = 128;

// One track's events, read in order: what each channel has selected and what its notes play.
class TrackReader {
public:
    TrackReader(const std::uint8_t* data, std::size_t size, std::set<std::pair<int, int>>& played)
        : data_(data), size_(size), played_(played) {
        banks_.fill(0);
        programs_.fill(0);
        banks_[kPercussionChannel] = kPercussionBank;
    }

    void read() {
        while (at_ < size_ && readLength() && at_ < size_ && event()) {
        }
    }

private:
    // Seven bits per byte, high bit set on all but the last: 0x81 0x48 gives 1 * 128 + 72 = 200.
    // False after four bytes without an end.
    bool readLength() {  // a variable-length number: a delta time, or a meta or system event's length
        value_ = 0;
        for (int i = 0; i < 4 && at_ < size_; ++i) {
            const std::uint8_t byte = data_[at_++];
            value_ = (value_ << 7) | (byte & 0x7f);
            if (!(byte & 0x80)) return true;
        }
        return false;
    }

    bool skip(std::size_t count) {
        // Compared with what is left, since at_ + count could wrap.
        if (count > size_ - at_) return false;
        at_ += count;
        return true;
    }

    bool event() {
        std::uint8_t status = data_[at_];
        if (status & 0x80) {
            ++at_;
        } else if (running_ == 0) {
            return false;
        } else {
            // Running status: this byte is already the first data byte, so at_ stays on it.
            status = running_;
        }
        if (status == 0xff) return skip(1) && readLength() && skip(value_);
        if (status == 0xf0 || status == 0xf7) return readLength() && skip(value_);
        if (status >= 0xf0) return false;
        running_ = status;
        const int channel = status & 0x0f;
        const int kind = status & 0xf0;
        const std::size_t count = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
        if (count > size_ - at_) return false;
        const int first = data_[at_];
        const int second = count == 2 ? data_[at_ + 1] : 0;
        at_ += count;
        if (kind == 0xc0) programs_[channel] = first;
        if (kind == 0xb0 && first == 0 && channel != kPercussionChannel) banks_[channel] = second;
        // A note-on with velocity 0 is a note-off and plays nothing.
        if (kind == 0x90 && second > 0) played_.insert({banks_[channel], programs_[channel]});
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::set<std::pair<int, int>>& played_;
    std::size_t at_ = 0;
    std::uint32_t value_ = 0;
    std::uint8_t running_ = 0;
    std::array<int, 16> banks_{};
    std::array<int, 16> programs_{};
};

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    // Widened before shifting, as a top byte of 0x80 or more would overflow int.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

}  // namespace

std::set<std::pair<int, int>> instrumentsPlayed(const std::vector<char>& midiFile) {
    std::set<std::pair<int, int>> played;
    const auto* data = reinterpret_cast<const std::uint8_t*>(midiFile.data());
    std::size_t at = 0;
    while (midiFile.size() - at >= 8) {
        const std::uint32_t length = bigEndian(data + at + 4);
        const bool track = std::equal(data + at, data + at + 4, "MTrk");
        at += 8;
        // Clamped so that a cut-off last track is still read and at never passes the end, which
        // would wrap the loop's subtraction.
        const std::size_t size = std::min<std::size_t>(length, midiFile.size() - at);
        if (track) TrackReader(data + at, size, played).read();
        at += size;
    }
    return played;
}

}  // namespace valdoria::sound
