// Writes the AR reference picture as PNG:
//   make_ar_picture OUTPUT.png WIDTH_PIXELS HEIGHT_PIXELS SEED
#include "data/tools/ReferencePicture.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <string>

// Returns 2 for a wrong argument count or size, 1 when the picture cannot be written and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_ar_picture OUTPUT.png WIDTH_PIXELS HEIGHT_PIXELS SEED\n");
        return 2;
    }
    const int width = std::stoi(argv[2]), height = std::stoi(argv[3]);
    const unsigned seed = static_cast<unsigned>(std::stoul(argv[4]));
    if (width < 32 || height < 32 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "make_ar_picture: sides must be 32 to 8192 pixels\n");
        return 2;
    }
    std::vector<std::uint8_t> rgba = DrawReferencePicture(width, height, seed);
    // This matrix borrows the vector's memory, so the vector must outlive it.
    cv::Mat picture(height, width, CV_8UC4, rgba.data()), bgr;
    // OpenCV writes three-channel images in BGR order; the alpha dropped here is opaque
    // throughout.
    cv::cvtColor(picture, bgr, cv::COLOR_RGBA2BGR);
    if (!cv::imwrite(argv[1], bgr)) {
        std::fprintf(stderr, "make_ar_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
