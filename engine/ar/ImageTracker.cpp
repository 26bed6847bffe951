#include "engine/ar/ImageTracker.h"

#include "engine/ar/ARError.h"
#include "engine/ar/HammingIndex.h"
#include "engine/ar/PoseConversion.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The picture is described in several views so that it is found close up
// and from afar (three sizes; with ORB's own pyramid a picture from about 60
// to 700 pixels across) and seen at a slant (the smaller sizes also squeezed
// to 60 % across and down, as a picture tilted by about 50 degrees looks).
struct View {
    int side;
    double squeezeX, squeezeY;
};
constexpr View kReferenceViews[] = {{480, 1, 1}, {240, 1, 1}, {140, 1, 1}, {240, 0.6, 1},
                                    {240, 1, 0.6}, {140, 0.6, 1}, {140, 1, 0.6}};
constexpr int kReferenceFeatures = 600;
constexpr int kPad = 32;
// A thousand features over eight pyramid levels suit a 640 x 480 frame: more
// mostly add background, and matching cost grows with them.
constexpr int kFrameFeatures = 1000;
constexpr float kRatio = 0.8f;
constexpr float kScaleFactor = 1.2f;
constexpr double kRansacPixels = 3.0;
constexpr int kMinInliers = 15;
// The inliers must spread over the picture: of the cells of a 4 x 4 grid
// over it, this many must hold one. A picture mostly covered is not trusted.
constexpr int kGrid = 4;
constexpr int kMinCells = 10;
constexpr double kMaxReprojectionPixels = 3.0;
constexpr double kRefinePixels = 1.0;
// How far from its predicted place a feature is looked for after a find.
constexpr float kSearchRadius = 40.0f;

struct Reference {
    float width = 0.0f;  // metres
    float height = 0.0f;
    std::vector<cv::Point2f> points; // unit picture coordinates: (0, 0) top-left, (1, 1) bottom-right
    // Approximate nearest neighbours by locality-sensitive hashing: a brute
    // force over thousands of features on each side costs far more than a frame.
    std::unique_ptr<HammingIndex> index;
};

struct LastFind {
    cv::Mat homography; // unit picture coordinates -> frame pixels
};

double Cross(const cv::Point2f& o, const cv::Point2f& a, const cv::Point2f& b)
{
    return static_cast<double>(a.x - o.x) * (b.y - o.y) - static_cast<double>(a.y - o.y) * (b.x - o.x);
}

// Corners (top-left, top-right, bottom-right, bottom-left) that make a
// convex quadrilateral turning clockwise on screen (y down), as the picture
// does when seen from its front, of a sensible size.
bool ConvexFrontQuad(const std::vector<cv::Point2f>& c)
{
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y))
            return false;
        if (Cross(c[i], c[(i + 1) % 4], c[(i + 2) % 4]) <= 0.0)
            return false;
    }
    return std::fabs(cv::contourArea(c)) >= 200.0;
}

// ORB scales a coarse level's points to the full picture by the level's
// scale alone; pixel centres need half a level pixel less half a full one more.
cv::Point2f Centred(const cv::KeyPoint& key)
{
    const float shift = (std::pow(kScaleFactor, static_cast<float>(key.octave)) - 1.0f) * 0.5f;
    return key.pt + cv::Point2f(shift, shift);
}

// The nearest picture feature to a frame feature, and the distance of the
// nearest one elsewhere on the picture for the ratio test: the picture's
// several views describe one place more than once, and those copies must not
// count as a rival.
struct BestTwo {
    // Two picture features closer than this (unit picture coordinates, about
    // a pixel of the largest view) stand for one place.
    static constexpr float kSamePlace = 1.0f / 400.0f;

    explicit BestTwo(const std::vector<cv::Point2f>& points) : points(points) {}

    void Offer(int k, int distance)
    {
        if (distance < bestDistance) {
            if (best >= 0 && !SamePlace(best, k))
                secondDistance = bestDistance;
            best = k;
            bestDistance = distance;
        } else if (distance < secondDistance && !SamePlace(best, k)) {
            secondDistance = distance;
        }
    }
    bool Passes() const { return best >= 0 && bestDistance < kRatio * static_cast<float>(secondDistance); }

    const std::vector<cv::Point2f>& points;
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    int secondDistance = std::numeric_limits<int>::max();

private:
    bool SamePlace(int a, int b) const
    {
        const cv::Point2f& p = points[static_cast<std::size_t>(a)];
        const cv::Point2f& q = points[static_cast<std::size_t>(b)];
        return std::fabs(p.x - q.x) < kSamePlace && std::fabs(p.y - q.y) < kSamePlace;
    }
};

int CellsHeld(const std::vector<cv::Point2f>& unitPoints)
{
    bool held[kGrid * kGrid] = {};
    for (const cv::Point2f& p : unitPoints) {
        const int col = std::clamp(static_cast<int>(p.x * kGrid), 0, kGrid - 1);
        const int row = std::clamp(static_cast<int>(p.y * kGrid), 0, kGrid - 1);
        held[row * kGrid + col] = true;
    }
    return static_cast<int>(std::count(std::begin(held), std::end(held), true));
}

} // namespace

struct ImageTracker::Impl {
    CameraIntrinsics intrinsics;
    cv::Mat cameraMatrix;
    cv::Ptr<cv::ORB> frameOrb;
    std::vector<Reference> references;
    std::vector<std::optional<LastFind>> last;

    // Frame feature -> picture feature pairs that pass the ratio test.
    std::vector<cv::DMatch> MatchAnywhere(int index, const cv::Mat& descriptors);
    std::vector<cv::DMatch> MatchNearLastPose(int index, const std::vector<cv::KeyPoint>& keys,
                                              const cv::Mat& descriptors);
    std::optional<ImageObservation> Find(int index, const std::vector<cv::KeyPoint>& keys,
                                         const std::vector<cv::DMatch>& matches);
};

ImageTracker::ImageTracker(const ReferenceImageLibrary& library, const CameraIntrinsics& intrinsics)
    : _impl(std::make_unique<Impl>())
{
    if (intrinsics.width <= 0 || intrinsics.height <= 0 || !(intrinsics.fx > 0.0f) || !(intrinsics.fy > 0.0f))
        throw ARError("the camera's intrinsics are not usable");
    _impl->intrinsics = intrinsics;
    _impl->cameraMatrix = (cv::Mat_<double>(3, 3) << intrinsics.fx, 0, intrinsics.cx, 0, intrinsics.fy, intrinsics.cy,
                           0, 0, 1);
    _impl->frameOrb = cv::ORB::create(kFrameFeatures, kScaleFactor, 8);
    cv::Ptr<cv::ORB> referenceOrb = cv::ORB::create(kReferenceFeatures, kScaleFactor, 4);
    for (const ReferenceImage& image : library.images()) {
        const cv::Mat gray(image.pixelHeight, image.pixelWidth, CV_8UC1, const_cast<std::uint8_t*>(image.gray.data()));
        Reference reference;
        reference.width = image.width;
        reference.height = image.height;
        std::vector<std::uint8_t> descriptorBytes;
        for (const View& view : kReferenceViews) {
            const double scale = static_cast<double>(view.side) / std::max(gray.cols, gray.rows);
            cv::Mat sized;
            cv::resize(gray, sized, cv::Size(), scale * view.squeezeX, scale * view.squeezeY,
                       scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
            // ORB leaves a margin of its patch size unused; a mirrored border
            // lets it describe the picture up to its edges.
            cv::Mat padded;
            cv::copyMakeBorder(sized, padded, kPad, kPad, kPad, kPad, cv::BORDER_REFLECT_101);
            std::vector<cv::KeyPoint> keys;
            cv::Mat descriptors;
            referenceOrb->detectAndCompute(padded, cv::noArray(), keys, descriptors);
            for (int k = 0; k < static_cast<int>(keys.size()); ++k) {
                const cv::Point2f p = Centred(keys[static_cast<std::size_t>(k)]) - cv::Point2f(kPad, kPad);
                if (p.x < 0 || p.y < 0 || p.x >= sized.cols || p.y >= sized.rows)
                    continue;
                // Pixel centres lie half a pixel inside the picture's edges.
                reference.points.emplace_back((p.x + 0.5f) / sized.cols, (p.y + 0.5f) / sized.rows);
                const std::uint8_t* row = descriptors.ptr<std::uint8_t>(k);
                descriptorBytes.insert(descriptorBytes.end(), row, row + HammingIndex::kBytes);
            }
        }
        if (reference.points.size() < static_cast<std::size_t>(4 * kMinInliers))
            throw ARError("AR picture " + image.name + " has too little texture to be tracked");
        reference.index = std::make_unique<HammingIndex>(std::move(descriptorBytes));
        _impl->references.push_back(std::move(reference));
    }
    _impl->last.resize(_impl->references.size());
}

ImageTracker::~ImageTracker() = default;

const CameraIntrinsics& ImageTracker::intrinsics() const { return _impl->intrinsics; }

void ImageTracker::Reset()
{
    std::fill(_impl->last.begin(), _impl->last.end(), std::nullopt);
}

std::vector<ImageObservation> ImageTracker::Track(const CameraFrame& frame)
{
    Impl& impl = *_impl;
    if (frame.width != impl.intrinsics.width || frame.height != impl.intrinsics.height ||
        frame.rgba.size() != static_cast<std::size_t>(frame.width) * frame.height * 4)
        throw ARError("a camera frame differs in size from the camera's intrinsics");
    const cv::Mat rgba(frame.height, frame.width, CV_8UC4, const_cast<std::uint8_t*>(frame.rgba.data()));
    cv::Mat gray;
    cv::cvtColor(rgba, gray, cv::COLOR_RGBA2GRAY);
    std::vector<cv::KeyPoint> keys;
    cv::Mat descriptors;
    impl.frameOrb->detectAndCompute(gray, cv::noArray(), keys, descriptors);

    std::vector<ImageObservation> found;
    for (int i = 0; i < static_cast<int>(impl.references.size()); ++i) {
        std::optional<ImageObservation> observation;
        if (impl.last[static_cast<std::size_t>(i)])
            observation = impl.Find(i, keys, impl.MatchNearLastPose(i, keys, descriptors));
        if (!observation)
            observation = impl.Find(i, keys, impl.MatchAnywhere(i, descriptors));
        if (observation)
            found.push_back(*observation);
        else
            impl.last[static_cast<std::size_t>(i)].reset();
    }
    return found;
}

std::vector<cv::DMatch> ImageTracker::Impl::MatchAnywhere(int index, const cv::Mat& descriptors)
{
    std::vector<cv::DMatch> matches;
    if (descriptors.rows < kMinInliers)
        return matches;
    Reference& reference = references[static_cast<std::size_t>(index)];
    for (int q = 0; q < descriptors.rows; ++q) {
        const std::uint8_t* query = descriptors.ptr<std::uint8_t>(q);
        BestTwo pick(reference.points);
        for (int k : reference.index->Candidates(query))
            pick.Offer(k, HammingIndex::Distance(query, reference.index->descriptor(k)));
        if (pick.Passes())
            matches.emplace_back(q, pick.best, static_cast<float>(pick.bestDistance));
    }
    return matches;
}

// After a find: a frame feature is matched only to the picture features the
// last homography puts within the search radius of it.
std::vector<cv::DMatch> ImageTracker::Impl::MatchNearLastPose(int index, const std::vector<cv::KeyPoint>& keys,
                                                              const cv::Mat& descriptors)
{
    Reference& reference = references[static_cast<std::size_t>(index)];
    std::vector<cv::Point2f> predicted;
    cv::perspectiveTransform(reference.points, predicted, last[static_cast<std::size_t>(index)]->homography);
    const float r2 = kSearchRadius * kSearchRadius;
    std::vector<cv::DMatch> matches;
    for (int q = 0; q < static_cast<int>(keys.size()); ++q) {
        const cv::Point2f& at = keys[static_cast<std::size_t>(q)].pt;
        const std::uint8_t* query = descriptors.ptr<std::uint8_t>(q);
        BestTwo pick(reference.points);
        for (int k : reference.index->Candidates(query)) {
            const cv::Point2f d = predicted[static_cast<std::size_t>(k)] - at;
            if (d.x * d.x + d.y * d.y <= r2)
                pick.Offer(k, HammingIndex::Distance(query, reference.index->descriptor(k)));
        }
        if (pick.Passes())
            matches.emplace_back(q, pick.best, static_cast<float>(pick.bestDistance));
    }
    return matches;
}

std::optional<ImageObservation> ImageTracker::Impl::Find(int index, const std::vector<cv::KeyPoint>& keys,
                                                         const std::vector<cv::DMatch>& matches)
{
    const Reference& reference = references[static_cast<std::size_t>(index)];
    std::vector<cv::Point2f> picturePoints, framePoints;
    for (const cv::DMatch& match : matches) {
        picturePoints.push_back(reference.points[static_cast<std::size_t>(match.trainIdx)]);
        framePoints.push_back(Centred(keys[static_cast<std::size_t>(match.queryIdx)]));
    }
    // The inliers are a subset of the matches: when the matches themselves
    // are too few or cover too little of the picture, no fit can pass.
    if (picturePoints.size() < static_cast<std::size_t>(kMinInliers) || CellsHeld(picturePoints) < kMinCells)
        return std::nullopt;

    // The homography maps unit picture coordinates to frame pixels, so the
    // RANSAC tolerance is in frame pixels.
    std::vector<unsigned char> inlierMask;
    const cv::Mat homography =
        cv::findHomography(picturePoints, framePoints, cv::RANSAC, kRansacPixels, inlierMask, 500, 0.995);
    if (homography.empty())
        return std::nullopt;
    std::vector<cv::Point2f> pictureInliers, frameInliers;
    for (std::size_t k = 0; k < inlierMask.size(); ++k) {
        if (inlierMask[k]) {
            pictureInliers.push_back(picturePoints[k]);
            frameInliers.push_back(framePoints[k]);
        }
    }
    if (pictureInliers.size() < static_cast<std::size_t>(kMinInliers))
        return std::nullopt;
    if (CellsHeld(pictureInliers) < kMinCells)
        return std::nullopt;
    const std::vector<cv::Point2f> unitCorners{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<cv::Point2f> corners;
    cv::perspectiveTransform(unitCorners, corners, homography);
    if (!ConvexFrontQuad(corners))
        return std::nullopt;

    // The pose from the inliers: picture points in metres, (X, Y, 0) about
    // the picture's centre, Y down.
    std::vector<cv::Point3f> objectPoints;
    objectPoints.reserve(pictureInliers.size());
    for (const cv::Point2f& p : pictureInliers)
        objectPoints.emplace_back((p.x - 0.5f) * reference.width, (p.y - 0.5f) * reference.height, 0.0f);
    cv::Mat rvec, tvec;
    if (!cv::solvePnP(objectPoints, frameInliers, cameraMatrix, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE))
        return std::nullopt;
    cv::solvePnPRefineLM(objectPoints, frameInliers, cameraMatrix, cv::noArray(), rvec, tvec);
    // Once more on the points that agree closely with that pose: features
    // from the coarse pyramid levels are placed less precisely.
    {
        std::vector<cv::Point2f> reprojected;
        cv::projectPoints(objectPoints, rvec, tvec, cameraMatrix, cv::noArray(), reprojected);
        std::vector<cv::Point3f> closeObject;
        std::vector<cv::Point2f> closeFrame;
        for (std::size_t k = 0; k < reprojected.size(); ++k) {
            if (cv::norm(reprojected[k] - frameInliers[k]) <= kRefinePixels) {
                closeObject.push_back(objectPoints[k]);
                closeFrame.push_back(frameInliers[k]);
            }
        }
        if (closeObject.size() >= static_cast<std::size_t>(kMinInliers))
            cv::solvePnPRefineLM(closeObject, closeFrame, cameraMatrix, cv::noArray(), rvec, tvec);
    }
    if (tvec.at<double>(2) <= 0.0)
        return std::nullopt;

    const float hw = reference.width * 0.5f, hh = reference.height * 0.5f;
    const std::vector<cv::Point3f> objectCorners{{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    std::vector<cv::Point2f> projected;
    cv::projectPoints(objectCorners, rvec, tvec, cameraMatrix, cv::noArray(), projected);
    for (int c = 0; c < 4; ++c) {
        if (cv::norm(projected[static_cast<std::size_t>(c)] - corners[static_cast<std::size_t>(c)]) >
            kMaxReprojectionPixels * 4.0)
            return std::nullopt;
    }
    std::vector<cv::Point2f> reprojected;
    cv::projectPoints(objectPoints, rvec, tvec, cameraMatrix, cv::noArray(), reprojected);
    std::vector<double> errors(reprojected.size());
    for (std::size_t k = 0; k < reprojected.size(); ++k)
        errors[k] = cv::norm(reprojected[k] - frameInliers[k]);
    std::nth_element(errors.begin(), errors.begin() + static_cast<long>(errors.size() / 2), errors.end());
    if (errors[errors.size() / 2] > kMaxReprojectionPixels)
        return std::nullopt;

    cv::Mat rotation;
    cv::Rodrigues(rvec, rotation);
    std::array<double, 9> r{};
    for (int k = 0; k < 9; ++k)
        r[static_cast<std::size_t>(k)] = rotation.at<double>(k / 3, k % 3);
    ImageObservation observation;
    observation.image = index;
    observation.pose = PoseConversion::FromOpenCV(
        r, {tvec.at<double>(0), tvec.at<double>(1), tvec.at<double>(2)});
    for (int c = 0; c < 4; ++c)
        observation.corners[static_cast<std::size_t>(c)] =
            Vector2(projected[static_cast<std::size_t>(c)].x, projected[static_cast<std::size_t>(c)].y);
    observation.inliers = static_cast<int>(pictureInliers.size());
    last[static_cast<std::size_t>(index)] = LastFind{homography};
    return observation;
}
