/*
 * Reads and writes a material's named floats: the names FieldOf knows go straight to the colour
 * and texture fields, the rest to the _floats map.
 */
#include "engine/render/Material.h"

namespace {
float* FieldOf(Material& m, const std::string& p)
{
    if (p == "color.r")
        return &m.color.r;
    if (p == "color.g")
        return &m.color.g;
    if (p == "color.b")
        return &m.color.b;
    if (p == "color.a")
        return &m.color.a;
    if (p == "mainTextureOffset.x")
        return &m.mainTextureOffset.x;
    if (p == "mainTextureOffset.y")
        return &m.mainTextureOffset.y;
    if (p == "mainTextureScale.x")
        return &m.mainTextureScale.x;
    if (p == "mainTextureScale.y")
        return &m.mainTextureScale.y;
    return nullptr;
}
} // namespace

void Material::SetFloat(const std::string& property, float value)
{
    if (float* f = FieldOf(*this, property))
        *f = value;
    else
        _floats[property] = value;
}

float Material::GetFloat(const std::string& property) const
{
    // The const_cast lets one name table serve reading and writing; nothing is written through the
    // pointer here.
    if (float* f = FieldOf(const_cast<Material&>(*this), property))
        return *f;
    // Uses find because reading must not create an entry, or HasFloat would turn true for a name
    // never set.
    auto it = _floats.find(property);
    return it == _floats.end() ? 0.0f : it->second;
}

bool Material::HasFloat(const std::string& property) const
{
    return FieldOf(const_cast<Material&>(*this), property) || _floats.count(property) > 0;
}
