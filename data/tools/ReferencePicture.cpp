/*
 * Scatters random circles, rectangles, triangles and lines over a light ground in five layers,
 * frames the result and returns it as RGBA bytes. One seeded generator feeds every choice, so each
 * draw from it shifts all later ones: adding or removing one changes the rest of the picture for
 * the same seed.
 */
#include "data/tools/ReferencePicture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <random>

std::vector<std::uint8_t> DrawReferencePicture(int width, int height, unsigned seed)
{
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(245, 245, 245));
    std::mt19937 random(seed);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto colour = [&] { return cv::Scalar(uniform(0, 255), uniform(0, 255), uniform(0, 255)); };
    const int side = std::max(width, height);
    // Large shapes first, small ones over them: detail at every scale.
    for (int layer = 0; layer < 5; ++layer) {
        // Each layer halves the size and doubles the count: a side of 1000 gives sizes 166, 83,
        // 41, 20 and 10 with 12, 24, 48, 96 and 192 shapes. The minimum of 3 keeps the radius at 1
        // or more on small pictures.
        const int size = std::max(3, side / (6 << layer));
        const int count = 12 << layer;
        for (int n = 0; n < count; ++n) {
            const cv::Point centre(uniform(0, width - 1), uniform(0, height - 1));
            const int r = uniform(size / 2, size);
            const int outline = std::max(1, r / 8);
            switch (uniform(0, 3)) {
            case 0:
                cv::circle(picture, centre, r, colour(), cv::FILLED, cv::LINE_AA);
                cv::circle(picture, centre, r, cv::Scalar(20, 20, 20), outline, cv::LINE_AA);
                break;
            case 1: {
                const cv::Point corner(centre.x + uniform(-r, r) * 2, centre.y + uniform(-r, r) * 2);
                cv::rectangle(picture, centre, corner, colour(), cv::FILLED);
                cv::rectangle(picture, centre, corner, cv::Scalar(20, 20, 20), outline);
                break;
            }
            case 2: {
                std::vector<cv::Point> triangle;
                for (int k = 0; k < 3; ++k)
                    triangle.emplace_back(centre.x + uniform(-r, r) * 2, centre.y + uniform(-r, r) * 2);
                // Three points are convex in whatever order they fall, which this fill requires.
                cv::fillConvexPoly(picture, triangle, colour(), cv::LINE_AA);
                break;
            }
            default:
                cv::line(picture, centre, cv::Point(centre.x + uniform(-r, r) * 3, centre.y + uniform(-r, r) * 3),
                         colour(), std::max(2, r / 3), cv::LINE_AA);
                break;
            }
        }
    }
    // A dark frame shows where to cut the print.
    cv::rectangle(picture, cv::Point(0, 0), cv::Point(width - 1, height - 1), cv::Scalar(0, 0, 0),
                  std::max(2, side / 200));
    cv::Mat rgba;
    cv::cvtColor(picture, rgba, cv::COLOR_BGR2RGBA);
    // total() counts pixels, hence the factor of 4. The single range works because the freshly
    // converted matrix has no gaps between rows.
    return std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4);
}
