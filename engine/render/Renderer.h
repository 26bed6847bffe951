#pragma once

#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <vector>

// Draws its object with one material per submesh slot. Materials are
// shared (sharedMaterial, sharedMaterials) until a material() or
// materials() read, which gives this renderer its own copy of each slot on
// first use, so changing it changes no other renderer. Setting shared
// materials drops the own copies. An Instantiate copy shares the
// original's materials, own copies included, and makes its own again on
// its first material() read.
class Renderer : public Behaviour {
public:
    // A renderer has no frame hooks: it stays out of the update list.
    Renderer() { SetReceivesUpdates(false); }
    Renderer(const Renderer& other);

    // Slot 0, or null without materials.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of slot 0 (made on first use; a new white
    // material when there is none).
    std::shared_ptr<Material> material();
    // Puts the material into slot 0 as this renderer's own: later
    // material() reads return it without copying.
    void SetMaterial(std::shared_ptr<Material> material);
    // Own copies of every slot.
    std::vector<std::shared_ptr<Material>> materials();

    // World-space box of what is drawn (empty at the object's position
    // without a mesh).
    virtual Bounds bounds() const = 0;

private:
    std::shared_ptr<Material> OwnCopy(std::size_t slot);

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<const Material*> _own; // per slot: the copy this renderer made, if still in place
};
