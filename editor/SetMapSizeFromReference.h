#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

#include <memory>
#include <string>

class Canvas;
class GameObject;
class Image;
struct Sprite;
class Texture;

// The reference picture of the map-size settings, on the picture's own
// object: lays the floor picture out to fit the screen, lets the user mark
// two points on it (primary button: the first mark, secondary: the second)
// and sets the map's width and depth from their real distance.
//
// Mark positions are in picture pixels from the picture's centre. The UI's
// rectangles do not follow a transform's scale, so the fit is applied to the
// image's rectangle (picture size times imageScale()) instead.
class SetMapSizeFromReference : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
public:
    static constexpr int kMessageMarksTogether = 553;

    // ---- set in the scene ----
    Ref<GameObject> marker1;
    Ref<GameObject> marker2;
    Ref<Canvas> canvasReference;

    // ---- kept by the code ----
    std::shared_ptr<Texture> mapTexture;
    std::shared_ptr<Sprite> mapSprite;
    Ref<Image> mapImage;
    float screenWidth = 0;
    float screenHeight = 0;

    // Lays the floor picture out: marks back to the centre, fitted to the
    // screen width or to 85 % of its height, whichever is tighter.
    void SetupReferenceImage();
    // The distance field's text, read in the device culture; text that is
    // no number leaves the distance as it was.
    void SetRealDistance(const std::string& realDistance);
    void IsHovered(bool isHovered) { _bImageIsHovered = isHovered; }
    // Map width and depth from the marks' distance; refused with a message
    // (and false) when the marks lie on one spot or no picture is laid out.
    bool SetMapSize();

    float realDistance() const { return _realDistance; }
    bool imageSetup() const { return _bImageSetup; }
    // Canvas units per picture pixel.
    float imageScale() const { return _imageScale; }
    Vector2 MarkerPosition(int which) const { return which == 1 ? _marker1Position : _marker2Position; }

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    void Update() override;

private:
    void PlaceMarker(int which, Vector2 screenPoint);
    void ShowMarker(const Ref<GameObject>& marker, Vector2 position) const;

    float _minLimitX = 0, _maxLimitX = 0, _minLimitY = 0, _maxLimitY = 0;
    float _realDistance = 1;
    bool _bImageSetup = false;
    bool _bImageIsHovered = false;
    float _imageScale = 1;
    Vector2 _marker1Position{0.0f};
    Vector2 _marker2Position{0.0f};
};
