#pragma once
#include <string>

namespace valdoria::rt {

constexpr double kTwipsPerPixel = 15;

// A picture an image, a window or a mouse pointer can show.
struct Picture {
    std::string name;      // how it prints: a store entry such as "imguser(3)", "(design)", or "" for none
    std::string resource;  // where the desktop host finds the image file (a Qt resource path)
    int widthPx = 0;
    int heightPx = 0;

    bool empty() const { return name.empty(); }
    bool operator==(const Picture&) const = default;

    // A picture that belongs to the window that shows it (backgrounds, hands).
    static Picture design(std::string resource, int widthPx, int heightPx) {
        return {"(design)", std::move(resource), widthPx, heightPx};
    }
};

}  // namespace valdoria::rt
