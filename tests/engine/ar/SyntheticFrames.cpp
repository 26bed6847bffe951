/*
 * Makes pictures, camera frames and files for tests that need to know the right pose beforehand.
 * MakePicture draws a picture, Facing gives it a pose, and Render finds where its corners land
 * through Corners, warps its pixels onto those four points over a Background, and then adds
 * brightness change and noise. The randomness comes from seeds in the arguments, so a frame can be
 * made again. Picture and CameraFrame hold RGBA while the OpenCV steps work in BGR, so the
 * channels are swapped on the way in and out.
 */
#include "tests/engine/ar/SyntheticFrames.h"

#include "data/tools/ReferencePicture.h"
#include "engine/ar/PoseConversion.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fstream>
#include <random>
#include <stdexcept>

namespace SyntheticFrames {

namespace {

cv::Mat CameraMatrix(const CameraIntrinsics& k)
{
    return (cv::Mat_<double>(3, 3) << k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
}

// Turns a pose into the rotation vector and translation that cv::projectPoints takes. The change
// of axes is left to PoseConversion, so the frames follow the same convention as the code under
// test.
void ToCv(const Pose& pose, cv::Mat& rvec, cv::Mat& tvec)
{
    std::array<double, 9> r{};
    std::array<double, 3> t{};
    PoseConversion::ToOpenCV(pose, r, t);
    // A view of r without a copy: it is good only while r lives, which is enough because Rodrigues
    // writes its result into rvec.
    cv::Mat rotation(3, 3, CV_64F, r.data());
    cv::Rodrigues(rotation, rvec);
    tvec = (cv::Mat_<double>(3, 1) << t[0], t[1], t[2]);
}

// Low-contrast blobs and stripes of another seed: features of its own that
// are not the picture's.
cv::Mat Background(const CameraIntrinsics& k, unsigned seed)
{
    cv::Mat bg(k.height, k.width, CV_8UC3);
    std::mt19937 random(seed * 7919u + 17u);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    bg.setTo(cv::Scalar(120, 110, 100));
    for (int n = 0; n < 160; ++n) {
        const cv::Point p(uniform(0, k.width), uniform(0, k.height));
        const cv::Scalar c(uniform(60, 180), uniform(60, 180), uniform(60, 180));
        // Odd turns draw discs and even ones rectangles, 80 of each. The offsets run from -50 to
        // 50, so a rectangle may extend to either side of p, and OpenCV clips what falls outside
        // the frame.
        if (n % 2)
            cv::circle(bg, p, uniform(4, 40), c, cv::FILLED, cv::LINE_AA);
        else
            cv::rectangle(bg, p, cv::Point(p.x + uniform(-50, 50), p.y + uniform(-50, 50)), c, cv::FILLED);
    }
    return bg;
}

} // namespace

Picture MakePicture(std::string name, float width, float height, unsigned seed, int pixelWidth)
{
    Picture p;
    p.name = std::move(name);
    p.width = width;
    p.height = height;
    p.seed = seed;
    p.pixelWidth = pixelWidth;
    // Follows from the shape in metres so that pixels stay square: 320 pixels across a card of
    // 0.20 by 0.15 give 320 * 0.15 / 0.20 = 240 rows.
    p.pixelHeight = static_cast<int>(std::lround(pixelWidth * height / width));
    p.rgba = DrawReferencePicture(p.pixelWidth, p.pixelHeight, seed);
    return p;
}

std::filesystem::path WriteLibrary(const std::filesystem::path& folder, const std::vector<Picture>& pictures)
{
    std::filesystem::create_directories(folder);
    std::ofstream list(folder / "images.json");
    list << "{\"images\": [";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        // The matrix borrows the picture's bytes. Its constructor wants a non-const pointer, hence
        // the cast, but cvtColor only reads from it and writes to bgr.
        cv::Mat rgba(p.pixelHeight, p.pixelWidth, CV_8UC4, const_cast<std::uint8_t*>(p.rgba.data())), bgr;
        cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
        cv::imwrite((folder / (p.name + ".png")).string(), bgr);
        // The separator goes before each entry but the first, so no comma trails, and an empty
        // vector still gives a valid empty list. Names are written unescaped, so they must suit
        // both a JSON string and a file name.
        list << (i ? ", " : "") << "{\"name\": \"" << p.name << "\", \"file\": \"" << p.name
             << ".png\", \"width\": " << p.width << ", \"height\": " << p.height << "}";
    }
    list << "]}";
    return folder / "images.json";
}

std::array<Vector2, 4> Corners(const CameraIntrinsics& k, const Picture& picture, const Pose& pose)
{
    cv::Mat rvec, tvec;
    ToCv(pose, rvec, tvec);
    const float hw = picture.width * 0.5f, hh = picture.height * 0.5f;
    // The corners in the tracker's frame, in metres about the picture's centre with Y down, so the
    // top edge has the negative Y. The order is top-left, top-right, bottom-right, bottom-left,
    // and Render relies on it.
    const std::vector<cv::Point3f> object{{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    std::vector<cv::Point2f> image;
    cv::projectPoints(object, rvec, tvec, CameraMatrix(k), cv::noArray(), image);
    std::array<Vector2, 4> corners{};
    for (int i = 0; i < 4; ++i)
        corners[static_cast<std::size_t>(i)] = Vector2(image[static_cast<std::size_t>(i)].x, image[static_cast<std::size_t>(i)].y);
    return corners;
}

CameraFrame Render(const CameraIntrinsics& k, const std::vector<Placement>& placements, const Look& look)
{
    cv::Mat frame = Background(k, look.noiseSeed);
    // Placements are painted in order, so a later picture hides an earlier one where they overlap.
    for (const Placement& placement : placements) {
        const Picture& p = *placement.picture;
        cv::Mat rgba(p.pixelHeight, p.pixelWidth, CV_8UC4, const_cast<std::uint8_t*>(p.rgba.data())), picture;
        cv::cvtColor(rgba, picture, cv::COLOR_RGBA2BGR);
        if (placement.covered > 0.0f) {
            // Rounded to whole rows: 0.25 of 240 rows hides the top 60.
            const int rows = static_cast<int>(std::lround(picture.rows * placement.covered));
            // Background reads only the width and height, so the other intrinsics can be zero. The
            // shifted seed keeps the patch from repeating the pattern behind the picture.
            cv::Mat patch = Background(CameraIntrinsics{0, 0, 0, 0, picture.cols, rows}, look.noiseSeed + 99);
            patch.copyTo(picture(cv::Rect(0, 0, picture.cols, rows)));
        }
        // The picture's pixels to the frame: unit picture -> metres -> camera.
        const std::array<Vector2, 4> corners = Corners(k, p, placement.pose);
        std::vector<cv::Point2f> to;
        for (const Vector2& c : corners)
            to.emplace_back(c.x, c.y);
        // Shrink first where the picture lands much smaller, as a lens would
        // blur it; a plain warp would alias its fine detail.
        const double across = std::max(cv::norm(to[1] - to[0]), cv::norm(to[2] - to[1]) * p.pixelWidth / p.pixelHeight);
        // The larger of the top edge's length and the right edge's, scaled to a width, decides. A
        // 320-pixel picture landing 80 pixels across is below 160, so it shrinks by 80 / 320 * 1.5
        // = 0.375 to 120 columns, which leaves the warp some detail to sample from.
        if (across < picture.cols * 0.5)
            cv::resize(picture, picture, cv::Size(), across / picture.cols * 1.5, across / picture.cols * 1.5,
                       cv::INTER_AREA);
        // The picture's edges lie half a pixel outside its outer pixel centres.
        const float right = picture.cols - 0.5f, bottom = picture.rows - 0.5f;
        // Measured after the shrinking, as the size may have changed, and listed in the same
        // corner order as the projected points. An unshrunk 320 by 240 picture runs from -0.5 to
        // 319.5 and 239.5.
        const std::vector<cv::Point2f> from{{-0.5f, -0.5f}, {right, -0.5f}, {right, bottom}, {-0.5f, bottom}};
        const cv::Mat h = cv::getPerspectiveTransform(from, to);
        // BORDER_TRANSPARENT leaves the frame's pixels alone outside the picture; another border
        // mode would wipe the background and earlier placements.
        cv::warpPerspective(picture, frame, h, frame.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    cv::Mat noisy;
    // Floats hold the sums until the noise is in, so clipping to 0..255 happens once, in the
    // conversion back. With the default look a level of 100 becomes 100 * 0.85 + 12 = 97 before
    // noise.
    frame.convertTo(noisy, CV_32FC3, look.gain, look.offset);
    cv::Mat noise(noisy.size(), CV_32FC3);
    // randn draws from OpenCV's default generator, so it is seeded here to give equal looks equal
    // noise whatever ran before.
    cv::setRNGSeed(static_cast<int>(look.noiseSeed));
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(look.noiseSigma));
    noisy += noise;
    noisy.convertTo(frame, CV_8UC3);
    cv::Mat out;
    cv::cvtColor(frame, out, cv::COLOR_BGR2RGBA);
    CameraFrame result;
    result.width = out.cols;
    result.height = out.rows;
    // cvtColor allocated out as one continuous block, so all rows can be copied at once, four
    // bytes a pixel.
    result.rgba.assign(out.data, out.data + out.total() * 4);
    return result;
}

void WritePng(const CameraFrame& frame, const std::filesystem::path& file)
{
    cv::Mat rgba(frame.height, frame.width, CV_8UC4, const_cast<std::uint8_t*>(frame.rgba.data())), bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    if (!cv::imwrite(file.string(), bgr))
        throw std::runtime_error("cannot write " + file.string());
}

void WriteCameraJson(const CameraIntrinsics& k, const std::filesystem::path& folder)
{
    std::ofstream(folder / "camera.json") << "{\"fx\": " << k.fx << ", \"fy\": " << k.fy << ", \"cx\": " << k.cx
                                           << ", \"cy\": " << k.cy << "}";
}

Pose Facing(float distance, float tilt, float turn, Vector2 offset)
{
    const Quaternion facing = glm::angleAxis(glm::radians(-90.0f), Vector3(1, 0, 0));
    // The rightmost factor acts first: the turn about the picture's normal, then the tilt about
    // its width, then the -90 degrees that stand the picture up to face the camera. A positive
    // tilt moves the top edge away from the camera.
    const Quaternion rotation = facing * glm::angleAxis(glm::radians(tilt), Vector3(1, 0, 0)) *
                                glm::angleAxis(glm::radians(turn), Vector3(0, 1, 0));
    return {Vector3(offset.x, offset.y, distance), rotation};
}

} // namespace SyntheticFrames
