/*
 * Prepares a scene's geometry for the STL export and puts it back afterwards. Objects the print
 * should leave out go on the list that the SceneContext points to, while solids and substitutes
 * take their place. A solid is held by the caller's reference, which DestroyPrintSolid clears so
 * that a second call does nothing.
 */
#include "equipment/common/PrintSwap.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/SceneContext.h"

#include <algorithm>

bool PrintSwap::IsActiveRenderer(const Renderer& renderer)
{
    const bool drawsMesh = dynamic_cast<const MeshRenderer*>(&renderer) || dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    return drawsMesh && renderer.enabled() && renderer.gameObject()->activeInHierarchy();
}

void PrintSwap::Ignore(GameObject* object, const SceneContext& scene)
{
    if (!object || !scene.editor() || !scene.objectsToIgnoreList)
        return;
    std::vector<Ref<GameObject>>& list = *scene.objectsToIgnoreList;
    // An object already listed is not added again, so repeated calls do not grow the list.
    if (std::none_of(list.begin(), list.end(), [object](const Ref<GameObject>& o) { return o.get() == object; }))
        list.emplace_back(object);
}

void PrintSwap::IgnoreActiveRenderers(GameObject* coverRoot, const SceneContext& scene)
{
    if (!coverRoot)
        return;
    // Visibility is tested at the moment of the call: a renderer hidden now stays off the list
    // even if it is shown later, so call this before hiding anything.
    for (Renderer* renderer : coverRoot->GetComponentsInChildren<Renderer>())
        if (IsActiveRenderer(*renderer))
            Ignore(renderer->gameObject(), scene);
}

GameObject* PrintSwap::MakePrintSolid(const std::string& name, Transform* parent, const Vector3& localPosition,
                                      const Vector3& localScale)
{
    GameObject* solid = GeneratedParts::Cube(name, parent, localPosition, localScale, nullptr, true);
    BoxCollider* box = solid->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    DestroyImmediate(box);
    solid->transform()->localRotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    return solid;
}

void PrintSwap::DestroyPrintSolid(Ref<GameObject>& solid)
{
    if (GameObject* s = solid.get()) {
        // Destroy, unlike DestroyImmediate, need not remove the object at once; deactivating it
        // first hides it straight away.
        s->SetActive(false);
        Destroy(s);
    }
    solid = Ref<GameObject>();
}

bool PrintSwap::SwitchSubstitute(GameObject* root, int childIndex, bool on)
{
    Transform* t = root ? root->transform() : nullptr;
    // With two children, indices 0 and 1 are valid; 2 or -1 changes nothing and returns false.
    if (!t || childIndex < 0 || childIndex >= t->childCount())
        return false;
    t->GetChild(childIndex)->gameObject()->SetActive(on);
    return true;
}
