#pragma once

#include "editor/items/Visibility.h"
#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/LayoutRecord.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class GameObject;
class Material;

// Values that cannot be given to an item: its parameter array has no element
// where one of its keys asks for the stacks setting.
class ItemValuesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The equipment component on the root of every placed item: identity, parent
// link, kind, name, description, parameters with their name keys, animation
// state and print-cover flag, and the operations through which the managers
// and the print mode drive every kind. Kinds derive from it.
class Item_Info : public Behaviour {
public:
    static inline const std::string kStacksKey = "vesk_parameterStacks";
    // The name of the placement ghost, which never touches the item table.
    static inline const std::string kGhostName = "GhostItem";

    Item_Info();
    // A copy owns copies of the parameter and key arrays: a fresh copy of an
    // item model never shares its defaults with the model.
    Item_Info(const Item_Info& other);
    Item_Info& operator=(const Item_Info&) = delete;

    // ---- the operations, in their order ----

    // 1. Stores both identifiers.
    void SetIDs(const std::string& itemGUID, const std::string& itemParentGUID);
    // 2. Keeps the name, the description and the given parameter array itself
    //    (not a copy); the item keeps its model's own keys, and the given
    //    ones are not stored. A stacks parameter of 0 takes the scene's rack
    //    levels, in the array. Then ApplyParameters. Throws ItemValuesError
    //    (values stored, nothing rebuilt) when the array is shorter than a
    //    stacks key's index.
    virtual void SetValues(const std::string& itemName, const std::string& itemDescription,
        ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames);
    // 3. Runs when the item's object is created.
    virtual void InitializeItem() {}
    // 4. Rebuilds the item from its parameters; the base stops the animation.
    virtual void ApplyParameters();
    // 5. Shows, tints or hides the covers.
    virtual void CoversVisibility(Visibility visibility) { (void)visibility; }
    // 6. Whether the covers go into the 3D print.
    void PrintCover(bool bPrint) { _bPrintCover = bPrint; }
    // 7-9. The print swap.
    virtual void CheckRemoveCoversFromPrint() {}
    virtual void ModifyGeometryForPrint() {}
    virtual void ResetGeometryToNormal() {}
    // 10. Every frame while active.
    virtual void ItemUpdate() {}
    // 11. Plays or pauses; playing from rest starts at step 1.
    virtual void PlayAnimations(bool bPlay);
    // 12. Back to rest: step 0, not playing, ResetPositions.
    virtual void StopAnimations();
    // 13. Puts the moving parts at rest.
    virtual void ResetPositions() {}
    // 14. Creates the kind's child items; the base deletes the old ones.
    virtual void CreateChildObjects();
    // 15. Destroys every direct child object that carries an equipment component.
    void ForceDeleteChildObjects();
    // 16. Removes the item's direct child items from the scene's item table
    //     and destroys them (at the end of the frame). Returns the
    //     identifiers it removed, so that a deletion can drop them from the
    //     stored table too. The placement ghost and an item without
    //     identifier have no child items.
    std::vector<std::string> DeleteChildObjects();
    // The text a kind builds its geometry from (the 3D text), which the
    // edit panel edits; null for kinds without one.
    virtual std::string* TextContent() { return nullptr; }

    // ---- properties ----
    const std::string& ItemGUID() const { return _itemGUID; }
    void ItemGUID(std::string v) { _itemGUID = std::move(v); }
    const std::string& ItemParentGUID() const { return _itemParentGUID; }
    void ItemParentGUID(std::string v) { _itemParentGUID = std::move(v); }
    const std::string& ItemName() const { return _itemName; }
    void ItemName(std::string v) { _itemName = std::move(v); }
    const std::string& ItemDescription() const { return _itemDescription; }
    void ItemDescription(std::string v) { _itemDescription = std::move(v); }
    const ItemParameterArray& ItemParameters() const { return _itemParameters; }
    void ItemParameters(ItemParameterArray v) { _itemParameters = std::move(v); }
    const ItemParameterNameArray& ItemParameterNames() const { return _itemParameterNames; }
    void ItemParameterNames(ItemParameterNameArray v) { _itemParameterNames = std::move(v); }

    bool bPlay() const { return _bPlay; }
    int animationStep() const { return _animationStep; }
    float animationTimer() const { return _animationTimer; }
    bool bPrintCover() const { return _bPrintCover; }

    // Set in the item model; never changed by code.
    ::ItemType itemType = ::ItemType::BLOQUE;

protected:
    void Awake() override { InitializeItem(); }
    void Update() override { ItemUpdate(); }

    std::string _itemGUID;
    std::string _itemParentGUID;
    std::string _itemName;
    std::string _itemDescription;
    ItemParameterArray _itemParameters;
    ItemParameterNameArray _itemParameterNames;
    Vector3 _cachedCurrentRotation{0.0f};
    std::vector<Ref<GameObject>> _objectsToHide;
    std::vector<std::shared_ptr<Material>> _objetsToHideMaterials;
    bool _bPlay = false;
    int _animationStep = 0;
    float _animationTimer = 0.0f;
    bool _bPrintCover = true;
};
