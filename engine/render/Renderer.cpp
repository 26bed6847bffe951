/*
 * Keeps one material per slot and copies a shared one the first time it is read for changing. A
 * slot counts as this renderer's own while its pointer equals the one remembered in _own; those
 * raw pointers are compared, never dereferenced.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/Transform.h"

// _own stays empty on purpose: the copy owns none of the materials it now shares.
Renderer::Renderer(const Renderer& other) : Behaviour(other), _materials(other._materials)
{
}

std::shared_ptr<Material> Renderer::sharedMaterial() const
{
    return _materials.empty() ? nullptr : _materials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    if (_materials.empty())
        _materials.resize(1);
    _materials[0] = std::move(material);
    // Without this, handing the own copy back as a shared material would still count as owned.
    if (!_own.empty())
        _own[0] = nullptr;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials)
{
    _materials = std::move(materials);
    _own.clear();
}

std::shared_ptr<Material> Renderer::OwnCopy(std::size_t slot)
{
    if (_own.size() < _materials.size())
        _own.resize(_materials.size(), nullptr);
    auto& m = _materials[slot];
    // A null slot also enters here, even when _own holds null too, and gets a new material.
    if (!m || m.get() != _own[slot]) {
        if (m) {
            m = std::make_shared<Material>(*m);
            m->name += " (Instance)";
        } else {
            m = std::make_shared<Material>("Default (Instance)");
        }
        _own[slot] = m.get();
    }
    return m;
}

std::shared_ptr<Material> Renderer::material()
{
    if (_materials.empty())
        _materials.resize(1);
    return OwnCopy(0);
}

void Renderer::SetMaterial(std::shared_ptr<Material> material)
{
    SetSharedMaterial(std::move(material));
    // SetSharedMaterial has just cleared the mark, so it is set afterwards.
    _own.resize(_materials.size(), nullptr);
    _own[0] = _materials[0].get();
}

std::vector<std::shared_ptr<Material>> Renderer::materials()
{
    std::vector<std::shared_ptr<Material>> out;
    for (std::size_t i = 0; i < _materials.size(); ++i)
        out.push_back(OwnCopy(i));
    return out;
}
