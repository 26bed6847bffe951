#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One printed picture the tracker looks for: its name, its printed size in
// metres and its pixels in grey, rows from the top down.
struct ReferenceImage {
    std::string name;
    float width = 0.0f;
    float height = 0.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<std::uint8_t> gray;
};

// The pictures the tracker knows, read from a list file:
//   {"images": [{"name": "vesk-ar-1", "file": "vesk-ar-1.png", "width": 0.18, "height": 0.24}]}
// with each file named relative to the list's folder and the sizes in metres.
class ReferenceImageLibrary {
public:
    // Throws ARError naming the list or the picture at fault: a list that is
    // missing or no such document, no pictures, a picture missing or not
    // decodable, a name used twice, or a width or height of 0 or less.
    static ReferenceImageLibrary Load(const std::filesystem::path& listFile);

    const std::vector<ReferenceImage>& images() const { return _images; }

private:
    std::vector<ReferenceImage> _images;
};
