#include "engine/render/CameraBackground.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CoverFit CameraBackground::Fit(const CameraIntrinsics& k, float viewWidth, float viewHeight)
{
    CoverFit fit;
    if (k.width <= 0 || k.height <= 0 || !(k.fx > 0.0f) || !(k.fy > 0.0f) || viewWidth <= 0.0f || viewHeight <= 0.0f)
        return fit;
    // Screen pixels per frame pixel: sx across, sy = sx * fx / fy down, so
    // that the screen's focal length is sx * fx on both axes.
    const float aspect = k.fx / k.fy;
    const float halfLeft = std::max(std::min(k.cx, k.width - k.cx), 1e-3f);
    const float halfBelow = std::max(std::min(k.cy, k.height - k.cy), 1e-3f);
    const float sx = std::max(viewWidth * 0.5f / halfLeft, viewHeight * 0.5f / (halfBelow * aspect));
    const float sy = sx * aspect;
    fit.frameRect = Rect(viewWidth * 0.5f - sx * k.cx, viewHeight * 0.5f - sy * (k.height - k.cy), sx * k.width,
                         sy * k.height);
    const double focal = static_cast<double>(sx) * k.fx;
    fit.verticalFieldOfView = static_cast<float>(2.0 * std::atan(viewHeight * 0.5 / focal) * 180.0 / std::numbers::pi);
    return fit;
}
