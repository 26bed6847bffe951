#pragma once

#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>

class GameObject;
class Material;
class MeshBuilder;
class Transform;

// The steps every kind's item model is built from in code.
class ItemModelParts {
public:
    // Turns the item models share: none, and a cylinder (built along y)
    // lying across the item, along x.
    static inline const Quaternion kNoTurn{1.0f, 0.0f, 0.0f, 0.0f};
    static inline const Quaternion kAcross = Math::Euler(0.0f, 0.0f, 90.0f);
    // The colours the plant's machines share: frames, bright steel, belts,
    // drives and foam.
    static inline const Color kFrameColour{0.16f, 0.36f, 0.58f};
    static inline const Color kSteelColour{0.70f, 0.72f, 0.75f};
    static inline const Color kBeltColour{0.13f, 0.13f, 0.14f};
    static inline const Color kDriveColour{0.93f, 0.55f, 0.10f};
    static inline const Color kFoamColour{0.97f, 0.90f, 0.62f};

    // The plant's common materials, one of each for every item model: a
    // part that changes its material works on its renderer's own copy.
    struct PlantPaints {
        std::shared_ptr<Material> frame, steel, belt, drive, foam;
    };
    static const PlantPaints& Plant();

    // A shared material of one colour (blended by its alpha when
    // `transparent`).
    static std::shared_ptr<Material> Paint(const std::string& name, Color color, bool transparent = false);
    // One object under `parent` at `localPosition` drawing what `mesh`
    // holds, on the item layer.
    static GameObject* MeshPart(const std::string& name, Transform* parent, const MeshBuilder& mesh,
        const Vector3& localPosition = Vector3(0.0f));
    // The inactive holder of a model's part templates, beside its root, so
    // that a rebuild, which destroys the root's children, never touches them.
    static Transform* TemplateHolder(const std::string& modelName, Transform* parent);
    // The model's root under `parent`, named and prepared as the catalogue
    // entry of `type` says, carrying the kind's component `Info`.
    template <class Info>
    static Info* ModelRoot(GameObject*& root, ::ItemType type, Transform* parent)
    {
        const ItemCatalogueEntry& entry = ItemCatalogue::Get(static_cast<int>(type));
        root = NewRoot(entry, parent);
        return ItemModelRegistry::AddRoot<Info>(root, entry);
    }

private:
    static GameObject* NewRoot(const ItemCatalogueEntry& entry, Transform* parent);
};
