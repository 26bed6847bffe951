/*
 * Assembles the whole viewer scene in one call: the world and its cameras first, then the AR
 * objects, the hidden templates and the canvas, and at the end the components that work on them.
 * The camera rig and the viewer object stay inactive while their components receive references,
 * and are activated once these are complete. From then on control runs from the buttons and
 * toggles through listeners into the camera, item, general and UI components. The helpers in front
 * of the builder make controls and draw icons, and keep no state of their own.
 */
#include "viewer/ViewerScene.h"

#include "editor/FloorBuilder.h"
#include "editor/SceneParts.h"
#include "editor/items/ItemModelRegistry.h"
#include "editor/items/ItemScene.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/TrackedImageManager.h"
#include "engine/render/ARCameraManager.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBackground.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/look/WindowStyle.h"
#include "viewer/ARManager.h"
#include "viewer/CameraViewer.h"
#include "viewer/GeneralManagerUser.h"
#include "viewer/ImageTrackingManager.h"
#include "viewer/ItemManagerUser.h"
#include "viewer/SceneUserPanelResizer.h"
#include "viewer/SwitchInstructionsViewer.h"
#include "viewer/UIManagerUser.h"

#include <cmath>
#include <functional>

using namespace SceneParts;

namespace {

constexpr float g = WindowStyle::kGrid;
constexpr float kColumnWidth = 32 * g;
// One touch-high control plus a gap of one grid unit.
constexpr float kPitch = WindowStyle::kTouch + g;

// The n-th control of a column at the top left or top right of the canvas.
GameObject* Slot(const std::string& name, Transform* column, int n)
{
    // The anchor is the top left of the column, not of the canvas, so the same code serves both
    // columns. Slot 3 starts at y = -3 * kPitch, negative because y grows upward.
    return WindowStyle::Placed(name, column, Vector2(0.0f, 1.0f), Vector2(0.0f, -n * kPitch),
                  Vector2(kColumnWidth, WindowStyle::kTouch));
}

// Room at the caption's left for an icon.
Image* LeadingIcon(GameObject* control)
{
    // The icon takes 2 * g to 6 * g from the left edge, so a caption starting at 7 * g leaves a
    // gap of one g.
    if (Text* caption = WindowStyle::CaptionOf(control))
        RectTransform::Get(caption->gameObject())->SetOffsetMin(Vector2(7 * g, 0.0f));
    GameObject* icon = WindowStyle::Placed("Icon", control->transform(), Vector2(0.0f, 0.5f), Vector2(2 * g, 0.0f),
                              Vector2(4 * g, 4 * g));
    // White leaves the sprite's own colours unchanged; the picture itself is assigned later, once
    // the icons exist.
    return WindowStyle::Fill(icon, Vector4(1.0f));
}

// The tab is made with an empty text, and Bind then ties its caption to the localization key.
Toggle* CaptionToggle(GameObject* go, const std::string& key)
{
    Text* caption = nullptr;
    Toggle* toggle = WindowStyle::MakeTab(go, "", &caption);
    if (caption)
        Bind(caption, key);
    return toggle;
}

// A 32 x 32 picture: white where `inside(x, y)` holds (x, y in [0, 1], y up), clear elsewhere.
std::shared_ptr<Sprite> Icon(const std::string& name, const std::function<bool(float, float)>& inside)
{
    constexpr int n = 32;
    // Four bytes per pixel, all zero, so a pixel the loop skips stays fully transparent.
    std::vector<std::uint8_t> rgba(n * n * 4, 0);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            // Samples the pixel's centre. Row 0 is the top of the picture: it gives y = 1 - 0.5 /
            // 32 = 0.984, while column 0 gives x = 0.016.
            const float x = (col + 0.5f) / n, y = 1.0f - (row + 0.5f) / n;
            if (!inside(x, y))
                continue;
            // Rows lie one after another: row 1, column 2 starts at byte (32 + 2) * 4 = 136.
            std::uint8_t* px = &rgba[static_cast<std::size_t>((row * n + col) * 4)];
            px[0] = px[1] = px[2] = px[3] = 255;
        }
    }
    // The pixel buffer is moved into the texture, so rgba must not be used after this.
    return Sprite::FromTexture(std::make_shared<Texture>(n, n, std::move(rgba)), name);
}

// Tests the distance from the picture's centre, both radii included; with r0 = 0 the ring becomes
// a full disc.
bool Ring(float x, float y, float r0, float r1)
{
    const float d = std::hypot(x - 0.5f, y - 0.5f);
    return d >= r0 && d <= r1;
}

// The viewer's pins: a taller post and a larger head than the editor's.
constexpr PinShape kPinShape{2.0f, 0.12f, 2.2f, 0.6f};

// Both instruction texts get the same insets and so cover the same area; they would overlap if
// SwitchInstructionsViewer did not hide one of them.
Text* InstructionText(const std::string& name, Transform* panel, const std::string& key)
{
    GameObject* go = WindowStyle::Stretched(name, panel, 3 * g, 3 * g, 3 * g, 10 * g);
    Text* text = WindowStyle::Label(go, "", WindowStyle::kLabel, TextAnchor::UPPER_LEFT);
    Bind(text, key);
    return text;
}

} // namespace

// Meant to run once per scene: each call creates a complete new set of objects and sets the
// viewerItemScene hook again.
void BuildViewerScene()
{
    // The hook asks for the instance at every call instead of storing it, since the manager is
    // created only near the end of this function.
    ItemScene::viewerItemScene = []() -> ItemScene* { return GeneralManagerUser::Instance(); };

    // ---- world ----
    // The floor group carries the floor and its edges (and, in AR mode, the
    // items). The floor is a unit cube whose top face lies at y = 0; SetMap
    // scales it to the map.
    GameObject* floorGroup = GameObject::Create("FloorGroup");
    // A unit cube centred at -0.5 has its top at -0.5 + 0.5 = 0. The second height is 0.02 lower,
    // which keeps the two surfaces from coinciding.
    const BuiltFloor built = BuildFloor(floorGroup->transform(), -0.5f, -0.52f);
    GameObject* floor = built.floor;
    GameObject* subFloor = built.subFloor;
    const std::shared_ptr<Material> floorMaterial = built.floorMaterial;

    GameObject* arContainer = GameObject::Create("ARContainer");
    arContainer->transform()->localScale = Vector3(1.0f);

    // The camera rig: a perspective camera behind and above it looking at it,
    // and a top camera straight above.
    GameObject* rig = GameObject::Create("CameraViewer");
    // Inactive until CameraViewer has its cameras and icons, so that it does not start with empty
    // references.
    rig->SetActive(false);
    GameObject* perspectiveObject = GameObject::Create("PerspectiveCamera", rig->transform());
    Camera* perspective = perspectiveObject->AddComponent<Camera>();
    perspective->clearFlags = CameraClearFlags::SOLID_COLOR;
    perspective->backgroundColor = Color(0.86f, 0.88f, 0.90f, 1.0f);
    perspective->farClipPlane = 3000.0f;
    // 18 up and 24 back puts the camera sqrt(324 + 576) = 30 units from the rig.
    perspectiveObject->transform()->localPosition = Vector3(0.0f, 18.0f, -24.0f);
    // Has to follow the position, because the direction is worked out from where the camera
    // stands.
    perspectiveObject->transform()->LookAt(rig->transform()->position());
    GameObject* topObject = GameObject::Create("TopCamera", rig->transform());
    Camera* top = topObject->AddComponent<Camera>();
    top->orthographic = true;
    top->orthographicSize = 50.0f;
    top->clearFlags = CameraClearFlags::SOLID_COLOR;
    // The same background as the perspective camera, so switching the view does not change the
    // colour behind the layout.
    top->backgroundColor = perspective->backgroundColor;
    top->farClipPlane = 3000.0f;
    topObject->transform()->localPosition = Vector3(0.0f, 100.0f, 0.0f);
    // A quarter turn about x points the camera straight down at the rig, 100 units below it.
    topObject->transform()->SetLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    // Leaves the perspective camera as the one that draws at first; two active cameras would both
    // render.
    topObject->SetActive(false);

    // What the AR mode switches to, standing ready and off: the camera that
    // shows the real camera's frame behind the layout, seen from the pose the
    // tracker gives it, and the image manager that runs the tracker while
    // active. The layout stands a few millimetres tall on the picture, so the
    // near plane is close.
    GameObject* arCameraObject = GameObject::Create("ARCamera");
    Camera* arCamera = arCameraObject->AddComponent<Camera>();
    arCamera->nearClipPlane = 0.01f;
    arCamera->farClipPlane = 100.0f;
    arCamera->clearFlags = CameraClearFlags::SOLID_COLOR;
    arCamera->backgroundColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Only the camera component is disabled. The object stays active, so the two components added
    // next are not switched off with it.
    arCamera->SetEnabled(false);
    arCameraObject->AddComponent<CameraBackground>();
    arCameraObject->AddComponent<ARCameraManager>();
    GameObject* imageManager = GameObject::Create("ImageTrackingManager");
    // Comes before the components are added, since the tracker runs while this object is active
    // and would otherwise start with the scene.
    imageManager->SetActive(false);
    imageManager->AddComponent<TrackedImageManager>();
    imageManager->AddComponent<ImageTrackingManager>();
    ARSession* session = GameObject::Create("ARSession")->AddComponent<ARSession>();
    GameObject::Create("ARManager")->AddComponent<ARManager>();

    // ---- item models and pins (templates, never running) ----
    GameObject* modelContainer = GameObject::Create("ItemModels");
    // Everything parented below inherits the inactive state, so the templates never run. A clone
    // left under this container would stay inactive too.
    modelContainer->SetActive(false);
    std::vector<GameObject*> models = ItemModelRegistry::BuildItemModels(modelContainer->transform());
    // The two pins share one shape and differ in name and tint. They sit in the same inactive
    // container as the models, so they are templates as well.
    GameObject* pinVerde =
        Pin("PinVerde", modelContainer->transform(), Tinted("PinVerde", Color(0.16f, 0.70f, 0.29f)), kPinShape);
    GameObject* pinRojo =
        Pin("PinRojo", modelContainer->transform(), Tinted("PinRojo", Color(0.85f, 0.16f, 0.16f)), kPinShape);

    // ---- UI ----
    Canvas* canvas = ScreenCanvas("ViewerCanvas");
    Transform* root = canvas->gameObject()->transform();

    // Left column: the layout's own controls.
    Transform* controls = WindowStyle::Placed("Controls", root, Vector2(0.0f, 1.0f), Vector2(g, -g),
                                 Vector2(kColumnWidth, 7 * kPitch))->transform();
    // The seven controls take slots 0 to 6, matching the column's height of 7 * kPitch; a further
    // one would hang below the column.
    Toggle* floorToggle = CaptionToggle(Slot("FloorPictureToggle", controls, 0), "vesk_floorImage");
    GameObject* edgesObject = Slot("MapEdgesButton", controls, 1);
    Button* edgesButton = CaptionButton(edgesObject, "vesk_mapEdges");
    // Must come after CaptionButton: LeadingIcon looks for the caption to move it aside, and
    // without one the text would later lie under the icon.
    Image* edgesIcon = LeadingIcon(edgesObject);
    GameObject* visibilityObject = Slot("VisibilityButton", controls, 2);
    Button* visibilityButton = CaptionButton(visibilityObject, "vesk_visibility");
    Image* visibilityIcon = LeadingIcon(visibilityObject);
    GameObject* playObject = Slot("PlayButton", controls, 3);
    Button* playButton = CaptionButton(playObject, "vesk_playAnimations");
    Image* playIcon = LeadingIcon(playObject);
    Button* stopButton = CaptionButton(Slot("StopButton", controls, 4), "vesk_stopAnimations");
    Toggle* measureToggle = CaptionToggle(Slot("MeasureToggle", controls, 5), "vesk_measureMode");
    Toggle* lockToggle = CaptionToggle(Slot("LockToggle", controls, 6), "vesk_lockMeasure");
    // Nothing in this function makes it usable again; the item manager receives the toggle below.
    lockToggle->SetInteractable(false);

    // Right column: leaving, help and the camera.
    GameObject* navigationObject = WindowStyle::Placed("Navigation", root, Vector2(1.0f, 1.0f), Vector2(-g, -g),
                                          Vector2(kColumnWidth, 5 * kPitch));
    // Five controls follow in slots 0 to 4, matching the height of 5 * kPitch. The parent is
    // anchored to the right edge, yet its slots still count from its own top left.
    Transform* navigation = navigationObject->transform();
    Button* exitButton = CaptionButton(Slot("ExitButton", navigation, 0), "vesk_exit");
    Toggle* infoToggle = CaptionToggle(Slot("InfoToggle", navigation, 1), "vesk_info");
    GameObject* viewpointObject = Slot("ViewpointButton", navigation, 2);
    Button* viewpointButton = CaptionButton(viewpointObject, "vesk_switchView");
    Image* viewpointIcon = LeadingIcon(viewpointObject);
    Button* resetButton = CaptionButton(Slot("ResetButton", navigation, 3), "vesk_resetView");
    GameObject* arObject = Slot("ARToggle", navigation, 4);
    Toggle* arToggle = CaptionToggle(arObject, "vesk_ar");
    arObject->SetActive(false); // shown by the UI manager

    // The measuring panel: a band along the bottom; on touch screens it keeps
    // clear of the left column.
    GameObject* measurePanel = GameObject::Create("MeasurePanel", root);
    {
        RectTransform* rt = RectTransform::Get(measurePanel);
        // The anchors span the bottom edge, so the width follows the canvas while the height stays
        // fixed.
        rt->anchorMin = Vector2(0.0f, 0.0f);
        rt->anchorMax = Vector2(1.0f, 0.0f);
        rt->pivot = Vector2(0.5f, 0.0f);
        rt->sizeDelta = Vector2(0.0f, 12 * g);
        // The offsets are measured from the anchors, so the anchors have to be set before them.
        rt->SetOffsetMin(Vector2(g, g));
        // The right margin is the navigation column, its g of edge distance and another g of gap.
        // The top at 13 * g less the bottom at g gives the height of 12 * g again.
        rt->SetOffsetMax(Vector2(-(kColumnWidth + 2 * g), g + 12 * g));
    }
    WindowStyle::Fill(measurePanel, WindowStyle::kPanel, true);
    // The vertical insets leave this text 12 - 4 - 1 = 7 grid units of the panel's height and the
    // simple one 12 - 1 - 8 = 3, so the two meet without overlapping.
    Text* distance = WindowStyle::Label(WindowStyle::Stretched("PinDistanceText", measurePanel->transform(), 2 * g, 4 * g, 2 * g, g),
                                        "0 m.", WindowStyle::kTitle, TextAnchor::MIDDLE_CENTER);
    Text* simpleDistance = WindowStyle::Label(
        WindowStyle::Stretched("PinDistanceSimpleText", measurePanel->transform(), 2 * g, g, 2 * g, 8 * g), "0 m.",
        WindowStyle::kBody, TextAnchor::MIDDLE_CENTER);
    SceneUserPanelResizer* resizer = measurePanel->AddComponent<SceneUserPanelResizer>();
    // The left column ends at g + kColumnWidth; the second g is the gap beside it.
    resizer->mobileOffsetMinX = kColumnWidth + 2 * g;
    resizer->mobileHeight = 12 * g;
    resizer->pcOffsetMinX = g;
    resizer->pcHeight = 12 * g;
    // Starts hidden; the item manager gets the panel below, together with its two texts.
    measurePanel->SetActive(false);

    // The info panel with the desktop and the touch instructions.
    GameObject* info = WindowStyle::Centered("InfoPanel", root, 70 * g, 50 * g);
    // Switched off before SwitchInstructionsViewer is added, so its OnEnable first runs when the
    // panel is opened and both references are set.
    info->SetActive(false);
    WindowStyle::Fill(info, WindowStyle::kPanel, true);
    Bind(WindowStyle::TitleBar(info->transform(), ""), "vesk_info");
    Text* pcText = InstructionText("InfoPanelPC", info->transform(), "vesk_viewerInstructionsPC");
    Text* mobileText = InstructionText("InfoPanelMobile", info->transform(), "vesk_viewerInstructions");
    SwitchInstructionsViewer* instructions = info->AddComponent<SwitchInstructionsViewer>();
    instructions->infoPanelPC = pcText->gameObject();
    instructions->infoPanelMobile = mobileText->gameObject();

    // ---- icons ----
    auto perspectiveIcon = Icon("PerspectiveIcon", [](float x, float y) { return y < 0.3f + 0.4f * x && y > 0.2f && x > 0.15f && x < 0.85f; });
    // A plain square, in contrast to the sloped shape before it, whose top edge rises from y =
    // 0.36 at the left to 0.64 at the right.
    auto ortographicIcon = Icon("OrtographicIcon", [](float x, float y) { return x > 0.2f && x < 0.8f && y > 0.2f && y < 0.8f; });
    // An outer square minus an inner one leaves a frame 0.15 thick.
    auto showEdgesIcon = Icon("ShowEdgesIcon", [](float x, float y) {
        return (x > 0.1f && x < 0.9f && y > 0.1f && y < 0.9f) && !(x > 0.25f && x < 0.75f && y > 0.25f && y < 0.75f);
    });
    // Exactly the square cut out of the frame above: the floor without its edge.
    auto hideEdgesIcon = Icon("HideEdgesIcon", [](float x, float y) { return x > 0.25f && x < 0.75f && y > 0.25f && y < 0.75f; });
    // An inner radius of 0 makes this a solid disc; the next icon is the same circle as an outline
    // 0.12 wide.
    auto visibleIcon = Icon("VisibleIcon", [](float x, float y) { return Ring(x, y, 0.0f, 0.42f); });
    auto transparentIcon = Icon("TransparentIcon", [](float x, float y) { return Ring(x, y, 0.3f, 0.42f); });
    // The outline again, cut where x and y differ by at most 0.1. That opens two gaps on the
    // diagonal from lower left to upper right: (0.77, 0.77) lies on the ring but stays clear.
    auto invisibleIcon = Icon("InvisibleIcon", [](float x, float y) { return Ring(x, y, 0.3f, 0.42f) && std::fabs(x - y) > 0.1f; });
    // A triangle pointing right: its half height is 0.6 * 0.6 = 0.36 at x = 0.25 and shrinks to 0
    // at x = 0.85.
    auto playSprite = Icon("PlaySprite", [](float x, float y) { return x > 0.25f && std::fabs(y - 0.5f) < 0.6f * (0.85f - x); });
    // Two upright bars, each 0.2 wide, with 0.16 between them.
    auto pauseSprite = Icon("PauseSprite", [](float x, float y) {
        return y > 0.15f && y < 0.85f && ((x > 0.22f && x < 0.42f) || (x > 0.58f && x < 0.78f));
    });

    // ---- components, references, the manager last ----
    CameraViewer* camera = rig->AddComponent<CameraViewer>();
    camera->touchDisplacementSpeed = 1.0f;
    camera->perspectiveTouchZoomSpeed = 0.1f;
    camera->orthoTouchZoomSpeed = 0.1f;
    camera->rotateSpeed = 1.0f;
    camera->zoomMinLimitOrtographic = 5.0f;
    camera->perspectiveCamera = perspective;
    camera->topCamera = top;
    // Takes the icon image inside the button, not the button itself. The same holds for
    // visibilityButton, playAnimationsButton and mapEdgesButton below.
    camera->viewpointButton = viewpointIcon;
    camera->perspectiveIcon = perspectiveIcon;
    camera->ortographicIcon = ortographicIcon;
    // The references are complete, so the rig and its perspective camera may start.
    rig->SetActive(true);

    GameObject* viewer = GameObject::Create("Viewer");
    // Holds back all three components until everything is wired. UIManagerUser, for one, shows the
    // AR button as it wakes and would skip that without its reference.
    viewer->SetActive(false);
    ItemManagerUser* items = viewer->AddComponent<ItemManagerUser>();
    // The list keeps the order in which BuildItemModels returned the models.
    for (GameObject* model : models)
        items->itemPrefabList.emplace_back(model);
    items->visibilityButton = visibilityIcon;
    items->visibleIcon = visibleIcon;
    items->transparentIcon = transparentIcon;
    items->invisibleIcon = invisibleIcon;
    items->playAnimationsButton = playIcon;
    items->playSprite = playSprite;
    items->pauseSprite = pauseSprite;
    items->orangeToogle = Vector4(1.0f, 0.55f, 0.0f, 1.0f);
    items->grayToogle = WindowStyle::kChrome;
    items->measureModeToggle = measureToggle;
    items->measurePinLockToggle = lockToggle;
    items->pinVerde = pinVerde;
    items->pinRojo = pinRojo;
    items->pinDistanceText = distance;
    items->pinDistanceSimpleText = simpleDistance;
    items->measurePanel = measurePanel;
    items->viewerCamera = camera;
    // The buttons need a first picture, as their icons were created without one; these two stand
    // for visible items and stopped animations.
    visibilityIcon->sprite = visibleIcon;
    playIcon->sprite = playSprite;

    UIManagerUser* ui = viewer->AddComponent<UIManagerUser>();
    ui->arButton = arObject;
    ui->infoToggle = infoToggle;
    // Here the whole control is passed, since the UI manager hides it, whereas CameraViewer got
    // only its icon.
    ui->viewpointButton = viewpointObject;
    ui->measurementToggle = measureToggle;

    GeneralManagerUser* manager = viewer->AddComponent<GeneralManagerUser>();
    // The manager refers to the item and camera components, so both must exist by now.
    manager->itemManagerUser = items;
    manager->cameraViewer = camera;
    manager->floor = floor;
    manager->subFloor = subFloor;
    manager->floorGroup = floorGroup;
    manager->ARContainer = arContainer;
    manager->infoPanel = info;
    manager->floorMaterial = floorMaterial;
    manager->floorSetToggle = floorToggle;
    manager->mapEdgesButton = edgesIcon;
    manager->showEdgesIcon = showEdgesIcon;
    manager->hideEdgesIcon = hideEdgesIcon;
    manager->ARCamera = arCamera;
    // The object rather than a component, because activating it is what starts the tracking.
    manager->imageManager = imageManager;
    manager->arSession = session;
    edgesIcon->sprite = showEdgesIcon;

    // Scene controls call the components' public operations.
    floorToggle->onValueChanged.AddListener([manager](bool on) { manager->SetFloorTexture(on); });
    // The listeners copy plain pointers, because the local variables are gone when this function
    // returns. They own nothing, so the components must live as long as the controls can fire.
    edgesButton->onClick.AddListener([manager] { manager->ToggleFloorEdges(); });
    visibilityButton->onClick.AddListener([items] { items->ItemVisibility(); });
    playButton->onClick.AddListener([items] { items->PlayAnimations(); });
    stopButton->onClick.AddListener([items] { items->StopAnimations(); });
    measureToggle->onValueChanged.AddListener([items](bool on) { items->MeasureModeButton(on); });
    lockToggle->onValueChanged.AddListener([items](bool on) { items->LockOriginPin(on); });
    exitButton->onClick.AddListener([manager] { manager->ExitViewer(); });
    infoToggle->onValueChanged.AddListener([manager](bool on) { manager->InfoPanel(on); });
    viewpointButton->onClick.AddListener([camera] { camera->SwitchCameraMode(); });
    // The scene side first, then the UI side, which may turn the toggle back
    // off and so run both again.
    arToggle->onValueChanged.AddListener([manager](bool on) { manager->ARMode(on); });
    // Without AR support, a tap runs manager->ARMode(true), then ui->ARMode(true), which turns the
    // toggle off; that calls both again with false. In the opposite order the scene side would
    // hear false first and true last.
    arToggle->onValueChanged.AddListener([ui](bool on) { ui->ARMode(on); });
    resetButton->onClick.AddListener([camera] { camera->ResetCamera(); });
    // Comes after the listeners, so a toggle changed while the components wake already reaches
    // them.
    viewer->SetActive(true);
}
