/*
 * Rebuilds the text solid as a new mesh and swaps it into the filter last, so a failed build
 * leaves the mesh shown before in place.
 */
#include "engine/render/TextMesh3D.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/OutlineFont.h"
#include "engine/render/TextMesher.h"
#include "engine/scene/GameObject.h"

#include <memory>

void TextMesh3D::Render()
{
    auto mesh = std::make_shared<Mesh>(TextMesher::Build(*OutlineFont::Default(), text, size, depth));
    MeshFilter* filter = gameObject()->GetComponent<MeshFilter>();
    if (!filter)
        filter = gameObject()->AddComponent<MeshFilter>();
    filter->sharedMesh = std::move(mesh);
}
