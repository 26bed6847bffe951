/*
 * Opens a video device, a folder of numbered PNG pictures or a video file as a source of RGBA
 * frames. Open chooses the kind from the name, fixes the frame size and intrinsics, and throws
 * ARError on trouble, while OpenFirstDevice probes device nodes and returns null if none opens.
 * Read then delivers pictures through ToFrame, numbered from 0, and reports an end or a bad
 * picture through Fail. Recorded pictures must match the size the intrinsics were made for; those
 * of a device are resized to it.
 */
#include "engine/ar/CameraSource.h"

#include "engine/ar/ARError.h"

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kDeviceWidth = 640;
constexpr int kDeviceHeight = 480;
// Seconds per frame for image sequences, and for videos that report no usable rate.
constexpr double kRecordedFrameInterval = 1.0 / 30.0;
constexpr std::uintmax_t kMaxCameraJsonBytes = 64 * 1024;

bool ToFrame(const cv::Mat& picture, std::int64_t index, CameraFrame& frame)
{
    // Deeper pictures are refused because the copy below counts one byte per channel.
    if (picture.empty() || picture.depth() != CV_8U)
        return false;
    cv::Mat rgba;
    // OpenCV keeps colour pictures in blue, green, red order, so the conversions also swap red and
    // blue.
    switch (picture.channels()) {
    case 1: cv::cvtColor(picture, rgba, cv::COLOR_GRAY2RGBA); break;
    case 3: cv::cvtColor(picture, rgba, cv::COLOR_BGR2RGBA); break;
    case 4: cv::cvtColor(picture, rgba, cv::COLOR_BGRA2RGBA); break;
    default: return false;
    }
    frame.width = rgba.cols;
    frame.height = rgba.rows;
    // total() counts pixels, hence the factor 4: a 640 x 480 picture fills 1,228,800 bytes. One
    // straight copy is enough because the converted picture has no gaps between rows.
    frame.rgba.assign(rgba.data, rgba.data + rgba.total() * 4);
    frame.index = index;
    return true;
}

// The intrinsics of frames of width x height: camera.json in `folder` when
// there is one, else the default field of view. A camera.json that is there
// but unusable is an error, not silently replaced by the default.
CameraIntrinsics IntrinsicsFor(const fs::path& folder, int width, int height, float defaultFieldOfView)
{
    const fs::path file = folder / "camera.json";
    std::error_code ec;
    if (!fs::exists(file, ec))
        return CameraIntrinsics::FromHorizontalFieldOfView(width, height, defaultFieldOfView);
    // The size is checked before parsing, so a huge file is not read in. On failure file_size sets
    // ec, and that ends in the same error.
    if (fs::file_size(file, ec) > kMaxCameraJsonBytes || ec)
        throw ARError("camera intrinsics " + file.string() + ": not readable or larger than 64 KiB");
    std::ifstream in(file);
    // With exceptions switched off, broken text yields a discarded value. That is not an object,
    // so the check in the loop reports it.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    CameraIntrinsics k;
    k.width = width;
    k.height = height;
    float* fields[] = {&k.fx, &k.fy, &k.cx, &k.cy};
    const char* names[] = {"fx", "fy", "cx", "cy"};
    for (int i = 0; i < 4; ++i) {
        if (!json.is_object() || !json.contains(names[i]) || !json[names[i]].is_number())
            throw ARError("camera intrinsics " + file.string() + ": needs the numbers fx, fy, cx and cy");
        *fields[i] = json[names[i]].get<float>();
    }
    // The negated comparisons also reject NaN. The principal point needs no isfinite test, since
    // an infinite one is below 0 or beyond the frame. The frame's edges themselves are allowed.
    if (!(k.fx > 0.0f) || !(k.fy > 0.0f) || !std::isfinite(k.fx) || !std::isfinite(k.fy) || !(k.cx >= 0.0f) ||
        !(k.cy >= 0.0f) || k.cx > width || k.cy > height)
        throw ARError("camera intrinsics " + file.string() +
                      ": fx and fy must be above 0 and the principal point inside the frame");
    return k;
}

class DeviceSource final : public CameraSource {
public:
    DeviceSource(std::string name, cv::VideoCapture capture, CameraIntrinsics k)
        : CameraSource(std::move(name), k), _capture(std::move(capture)) {}

    bool Read(CameraFrame& frame) override
    {
        cv::Mat picture;
        if (!_capture.read(picture))
            return Fail("the camera delivered no frame");
        // A camera may deliver another size than the one asked for; resizing keeps the pictures in
        // step with the intrinsics.
        if (picture.cols != _intrinsics.width || picture.rows != _intrinsics.height)
            cv::resize(picture, picture, cv::Size(_intrinsics.width, _intrinsics.height));
        return ToFrame(picture, _next++, frame) || Fail("the camera delivered a frame of an unknown format");
    }
    // A live camera sets its own pace, so there is no recorded interval to give.
    double frameInterval() const override { return 0.0; }

private:
    cv::VideoCapture _capture;
    std::int64_t _next = 0;
};

class VideoFileSource final : public CameraSource {
public:
    VideoFileSource(std::string name, cv::VideoCapture capture, CameraIntrinsics k, double interval)
        : CameraSource(std::move(name), k), _capture(std::move(capture)), _interval(interval) {}

    bool Read(CameraFrame& frame) override
    {
        cv::Mat picture;
        if (!_capture.read(picture))
            return Fail("the video has ended");
        // The intrinsics were fixed from the size reported at opening and would not fit a picture
        // of another size.
        if (picture.cols != _intrinsics.width || picture.rows != _intrinsics.height)
            return Fail("the video changed its frame size");
        return ToFrame(picture, _next++, frame) || Fail("the video holds a frame of an unknown format");
    }
    double frameInterval() const override { return _interval; }

private:
    cv::VideoCapture _capture;
    double _interval;
    std::int64_t _next = 0;
};

class ImageSequenceSource final : public CameraSource {
public:
    ImageSequenceSource(std::string name, std::vector<fs::path> files, CameraIntrinsics k)
        : CameraSource(std::move(name), k), _files(std::move(files)) {}

    bool Read(CameraFrame& frame) override
    {
        // _next moves on only after a picture has been decoded and its size checked, so a Read
        // after a failure meets the same end or the same file again.
        if (_next >= _files.size())
            return Fail("the image sequence has ended");
        const fs::path& file = _files[_next];
        // IMREAD_COLOR yields three channels of 8 bits, a format ToFrame accepts, so its result
        // needs no Fail of its own below.
        cv::Mat picture = cv::imread(file.string(), cv::IMREAD_COLOR);
        if (picture.empty())
            return Fail("frame " + file.string() + " does not decode");
        if (picture.cols != _intrinsics.width || picture.rows != _intrinsics.height)
            return Fail("frame " + file.string() + " differs in size from the first frame");
        return ToFrame(picture, static_cast<std::int64_t>(_next++), frame);
    }
    double frameInterval() const override { return kRecordedFrameInterval; }

private:
    std::vector<fs::path> _files;
    std::size_t _next = 0;
};

// The PNG files of `folder` whose names carry a number, in the order of
// those numbers.
std::vector<fs::path> NumberedPictures(const fs::path& folder)
{
    // Sorting by number puts frame2 before frame10, which sorting by name would not. A multimap
    // keeps files that share a number, such as a1 and b01, in the order the directory listed them.
    std::multimap<unsigned long long, fs::path> byNumber;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        std::string extension = path.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!entry.is_regular_file() || extension != ".png")
            continue;
        const std::string stem = path.stem().string();
        // The last run of digits in the name counts: cam2_frame0012b gives 0012 and so 12. The
        // search runs backwards, so last is the run's final digit.
        const auto last = std::find_if(stem.rbegin(), stem.rend(), [](unsigned char c) { return std::isdigit(c); });
        if (last == stem.rend())
            continue;
        auto first = last;
        // Stops after 18 digits, which always fit an unsigned long long, so stoull cannot
        // overflow. A longer run keeps its last 18.
        while (first != stem.rend() && std::isdigit(static_cast<unsigned char>(*first)) && first - last < 18)
            ++first;
        // base() turns the reverse iterators into forward ones, with first before the run and last
        // at its end, so the digits come out in reading order.
        const std::string digits(first.base(), last.base());
        byNumber.emplace(std::stoull(digits), path);
    }
    std::vector<fs::path> files;
    for (auto& [number, path] : byNumber)
        files.push_back(path);
    return files;
}

std::unique_ptr<CameraSource> OpenDevice(const std::string& name)
{
    cv::VideoCapture capture;
    // Failure is returned as null so that the callers can differ: Open throws, OpenFirstDevice
    // goes on to the next node.
    if (!capture.open(name, cv::CAP_V4L2) || !capture.isOpened())
        return nullptr;
    // These are requests that the driver may not follow; DeviceSource::Read evens out the
    // difference.
    capture.set(cv::CAP_PROP_FRAME_WIDTH, kDeviceWidth);
    capture.set(cv::CAP_PROP_FRAME_HEIGHT, kDeviceHeight);
    // The intrinsics are still empty here. Both callers must fill them in before the first Read,
    // which resizes to their width and height.
    return std::make_unique<DeviceSource>(name, std::move(capture), CameraIntrinsics{});
}

} // namespace

std::unique_ptr<CameraSource> CameraSource::Open(const std::string& name, float defaultFieldOfView)
{
    if (name.empty())
        throw ARError("no camera source named");
    std::error_code ec;
    const fs::path path(name);
    // rfind from position 0 matches at the start of the name alone. Devices are sorted out first
    // because a device node is not a regular file and would be refused further down.
    if (name.rfind("/dev/video", 0) == 0) {
        std::unique_ptr<CameraSource> device = OpenDevice(name);
        if (!device)
            throw ARError("camera " + name + " does not open");
        device->_intrinsics = CameraIntrinsics::FromHorizontalFieldOfView(kDeviceWidth, kDeviceHeight, defaultFieldOfView);
        return device;
    }
    // With an error code the test does not throw; a path that cannot be examined counts as no
    // folder and ends in the ARError below.
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files = NumberedPictures(path);
        if (files.empty())
            throw ARError("image sequence " + name + " holds no numbered PNG pictures");
        // The first picture sets the frame size that the later ones have to match. It is decoded
        // again by the first Read.
        const cv::Mat first = cv::imread(files.front().string(), cv::IMREAD_COLOR);
        if (first.empty())
            throw ARError("image sequence " + name + ": " + files.front().filename().string() + " does not decode");
        const CameraIntrinsics k = IntrinsicsFor(path, first.cols, first.rows, defaultFieldOfView);
        return std::make_unique<ImageSequenceSource>(name, std::move(files), k);
    }
    if (!fs::is_regular_file(path, ec))
        throw ARError("camera source " + name + " is neither a video device, a folder of pictures nor a file");
    cv::VideoCapture capture;
    if (!capture.open(name, cv::CAP_ANY) || !capture.isOpened())
        throw ARError("video " + name + " does not open");
    const int width = static_cast<int>(capture.get(cv::CAP_PROP_FRAME_WIDTH));
    const int height = static_cast<int>(capture.get(cv::CAP_PROP_FRAME_HEIGHT));
    if (width <= 0 || height <= 0)
        throw ARError("video " + name + " has no frame size");
    const double fps = capture.get(cv::CAP_PROP_FPS);
    // A rate of 25 gives 0.04 seconds. Zero, negative or implausibly high rates fall back to the
    // default interval.
    const double interval = fps > 0.0 && fps < 1000.0 ? 1.0 / fps : kRecordedFrameInterval;
    // The video's camera.json is looked for in the folder that holds the video.
    const CameraIntrinsics k = IntrinsicsFor(path.parent_path(), width, height, defaultFieldOfView);
    return std::make_unique<VideoFileSource>(name, std::move(capture), k, interval);
}

std::unique_ptr<CameraSource> CameraSource::OpenFirstDevice(float defaultFieldOfView)
{
    // Nodes are tried from 0 to 9. One that is there but does not open is passed over, and null
    // means that none did.
    for (int n = 0; n < 10; ++n) {
        const std::string name = "/dev/video" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(name, ec))
            continue;
        if (std::unique_ptr<CameraSource> device = OpenDevice(name)) {
            device->_intrinsics =
                CameraIntrinsics::FromHorizontalFieldOfView(kDeviceWidth, kDeviceHeight, defaultFieldOfView);
            return device;
        }
    }
    return nullptr;
}
