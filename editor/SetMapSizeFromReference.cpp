/*
 * Turns two marks on a floor picture into a map size. SetupReferenceImage must succeed first: it
 * fixes the picture's scale and limits and raises the flag that Update and SetMapSize test. Clicks
 * then pass through PlaceMarker, which stores them in picture pixels, and ShowMarker, which scales
 * them back for display. SetMapSize relates the marks' distance to the real one and hands the
 * resulting width and height to GeneralManager.
 */
#include "editor/SetMapSizeFromReference.h"

#include "editor/EditorMouse.h"
#include "editor/GeneralManager.h"
#include "engine/core/Culture.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

void SetMapSizeFromReference::SetupReferenceImage()
{
    mapImage = gameObject()->GetComponent<Image>();
    _marker1Position = _marker2Position = Vector2(0.0f);
    ShowMarker(marker1, _marker1Position);
    ShowMarker(marker2, _marker2Position);
    transform()->localScale = Vector3(1.0f);
    // Stays down until the layout is complete, so an early return below leaves clicks and
    // SetMapSize without effect.
    _bImageSetup = false;

    GeneralManager* manager = GeneralManager::Instance();
    mapTexture = manager ? manager->floorTexture : nullptr;
    screenWidth = static_cast<float>(Screen::width());
    // On a 1920 x 1080 screen this is 918. A 2000 x 1000 picture (ratio 2.0) is narrower than that
    // area (about 2.09), so the height decides: the factor is 0.918 and the picture covers 1836 x
    // 918 screen pixels.
    screenHeight = 0.85f * static_cast<float>(Screen::height());
    if (!mapTexture || mapTexture->Width() <= 0 || mapTexture->Height() <= 0 || !mapImage) {
        Log::Warning("SetMapSizeFromReference: there is no floor picture to lay out");
        return;
    }
    const float width = static_cast<float>(mapTexture->Width());
    const float height = static_cast<float>(mapTexture->Height());
    mapSprite = Sprite::FromTexture(mapTexture, "ReferenceImage");
    mapImage->sprite = mapSprite;

    // Fit the wider of the two to its screen side.
    float factor = screenWidth / screenHeight <= width / height ? screenWidth / width : screenHeight / height;
    Canvas* canvas = canvasReference ? canvasReference.get() : RectTransform::Get(gameObject())->canvas();
    const float canvasFactor = canvas ? canvas->scaleFactor() : 1.0f;
    // The factor so far is screen pixels per picture pixel, but the rectangle is sized in canvas
    // units: 0.918 on a canvas scaled by 2 becomes 0.459. A scale of zero is skipped, not divided
    // by.
    if (canvasFactor > 0)
        factor /= canvasFactor;
    _imageScale = factor;
    RectTransform::Get(gameObject())->sizeDelta = Vector2(width, height) * factor;

    _minLimitX = -width / 2;
    _maxLimitX = width / 2;
    _minLimitY = -height / 2;
    _maxLimitY = height / 2;
    _bImageSetup = true;
}

void SetMapSizeFromReference::SetRealDistance(const std::string& realDistance)
{
    if (auto value = Culture::Current().ParseDecimal(realDistance))
        _realDistance = *value;
    else
        Log::Error("SetMapSizeFromReference: \"" + realDistance + "\" is not a distance");
}

bool SetMapSizeFromReference::SetMapSize()
{
    GeneralManager* manager = GeneralManager::Instance();
    if (!_bImageSetup || !mapTexture || !manager)
        return false;
    const float d = glm::distance(_marker1Position, _marker2Position);
    // Real distance per picture pixel times the picture's size: marks 200 pixels apart for 10 m on
    // a 2000 x 1000 picture give 100 by 50 m. A zero d yields infinity or NaN here, which the test
    // below catches before the manager's size is changed.
    const float width = _realDistance * static_cast<float>(mapTexture->Width()) / d;
    const float height = _realDistance * static_cast<float>(mapTexture->Height()) / d;
    // Marks on one spot would give an endless map.
    if (!(d > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        manager->ShowMessage(kMessageMarksTogether);
        return false;
    }
    manager->MapWidth(width);
    manager->MapHeight(height);
    return true;
}

void SetMapSizeFromReference::OnPointerEnter(PointerEventData&) { IsHovered(true); }

void SetMapSizeFromReference::OnPointerExit(PointerEventData&) { IsHovered(false); }

void SetMapSizeFromReference::Update()
{
    if (!_bImageSetup || !_bImageIsHovered)
        return;
    const Vector3 pointer = Input::mousePosition();
    if (Input::GetMouseButtonDown(EditorMouse::kMouse1))
        PlaceMarker(1, Vector2(pointer.x, pointer.y));
    if (Input::GetMouseButtonDown(EditorMouse::kMouse2))
        PlaceMarker(2, Vector2(pointer.x, pointer.y));
}

void SetMapSizeFromReference::PlaceMarker(int which, Vector2 screenPoint)
{
    Vector2 local;
    if (!RectTransform::Get(gameObject())->ScreenPointToLocalPoint(screenPoint, local) || !(_imageScale > 0))
        return;
    local /= _imageScale; // canvas units -> picture pixels
    // Keeps the mark on the picture, for instance within -1000 to 1000 for a width of 2000 pixels.
    local.x = std::clamp(local.x, _minLimitX, _maxLimitX);
    local.y = std::clamp(local.y, _minLimitY, _maxLimitY);
    if (which == 1) {
        _marker1Position = local;
        ShowMarker(marker1, local);
    } else {
        _marker2Position = local;
        ShowMarker(marker2, local);
    }
}

void SetMapSizeFromReference::ShowMarker(const Ref<GameObject>& marker, Vector2 position) const
{
    if (!marker)
        return;
    RectTransform* rt = RectTransform::Get(marker.get());
    // Anchored to the parent's centre, the origin that mark positions are counted from; the
    // scaling below reverses the division in PlaceMarker.
    rt->anchorMin = rt->anchorMax = Vector2(0.5f);
    rt->anchoredPosition = position * _imageScale;
}
