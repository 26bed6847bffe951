/*
 * Turns a JSON list of printed pictures into names, sizes in metres and 8-bit grey pixels. Load
 * checks the document, then walks its entries in order, with Metres vetting each width and height.
 * The first fault throws ARError and drops the half-built library, so a caller gets the whole list
 * or nothing. A picture's place in the list becomes its index in images(), by which
 * TrackedImageManager looks it up.
 */
#include "engine/ar/ReferenceImageLibrary.h"

#include "engine/ar/ARError.h"

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <system_error>

namespace {

constexpr std::uintmax_t kMaxListBytes = 1024 * 1024;
// Larger pictures only cost time: the tracker works on a few hundred pixels.
constexpr int kMaxPictureSide = 4096;

float Metres(const nlohmann::json& entry, const char* key, const std::string& where)
{
    if (!entry.contains(key) || !entry[key].is_number())
        throw ARError(where + ": needs its " + key + " in metres");
    const double value = entry[key].get<double>();
    // Written as a negation so that NaN, which compares false with everything, is refused too.
    if (!(value > 0.0) || !std::isfinite(value))
        throw ARError(where + ": its " + key + " must be above 0 metres");
    return static_cast<float>(value);
}

} // namespace

ReferenceImageLibrary ReferenceImageLibrary::Load(const std::filesystem::path& listFile)
{
    const std::string list = "AR picture list " + listFile.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(listFile, ec))
        throw ARError(list + " is missing");
    // On failure file_size returns the largest uintmax_t, so an unreadable size also breaks the
    // limit.
    if (std::filesystem::file_size(listFile, ec) > kMaxListBytes || ec)
        throw ARError(list + " is not readable or larger than 1 MiB");
    std::ifstream in(listFile);
    // With exceptions off, a syntax error gives a discarded value, which is no object and so fails
    // the next check.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("images") || !json["images"].is_array() || json["images"].empty())
        throw ARError(list + " lists no pictures");

    ReferenceImageLibrary library;
    std::set<std::string> names;
    for (const nlohmann::json& entry : json["images"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
            !entry["file"].is_string())
            throw ARError(list + ": every picture needs a name and a file");
        ReferenceImage image;
        image.name = entry["name"].get<std::string>();
        const std::string where = list + ", picture " + image.name;
        if (image.name.empty() || !names.insert(image.name).second)
            throw ARError(where + ": its name is empty or used twice");
        image.width = Metres(entry, "width", where);
        image.height = Metres(entry, "height", where);
        // An absolute file replaces the list's folder altogether; a list given by bare name has an
        // empty parent, leaving the path relative to the working directory.
        const std::filesystem::path file = listFile.parent_path() / entry["file"].get<std::string>();
        if (!std::filesystem::is_regular_file(file, ec))
            throw ARError(where + ": " + file.string() + " is missing");
        const cv::Mat gray = cv::imread(file.string(), cv::IMREAD_GRAYSCALE);
        if (gray.empty())
            throw ARError(where + ": " + file.string() + " does not decode");
        if (gray.cols > kMaxPictureSide || gray.rows > kMaxPictureSide || gray.cols < 32 || gray.rows < 32)
            throw ARError(where + ": " + file.string() + " must be 32 to 4096 pixels on each side");
        image.pixelWidth = gray.cols;
        image.pixelHeight = gray.rows;
        // The decoded grey Mat has one byte per pixel and no gaps between rows, so total() is also
        // the byte count: 640 by 480 gives 307200.
        image.gray.assign(gray.data, gray.data + gray.total());
        library._images.push_back(std::move(image));
    }
    return library;
}
