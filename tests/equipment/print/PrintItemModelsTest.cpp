/*
 * Checks the two printable items, a logo and a 3D text, for what a printer needs: closed meshes
 * that face outward, stand on y = 0 and end up 1 m high. The tests build each model directly, feed
 * it parameters through SetValues or ApplyWidth, and measure the mesh, the scale and the collider
 * that result. Rejected or out-of-range values are covered too, and a last test builds both kinds
 * through the item registry.
 */
#include "editor/items/ItemModelRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/print/Item_Info_LogoVesk.h"
#include "equipment/print/Item_Info_Texto3D.h"
#include "equipment/print/PrintItemModels.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

class PrintItemModelsTest : public EngineTest {};

std::shared_ptr<std::vector<std::int32_t>> Params(std::vector<std::int32_t> p)
{
    return std::make_shared<std::vector<std::int32_t>>(std::move(p));
}

// Every edge, matched by position, used once each way; volume positive.
void ExpectClosedOutward(const Mesh& mesh)
{
    using Key = std::tuple<float, float, float>;
    // Edges are keyed by coordinates because one corner may be stored under several vertex
    // indices. The comparison is exact, so two corners a rounding error apart count as different
    // points and leave their edges open.
    auto k = [](Vector3 v) { return Key{v.x, v.y, v.z}; };
    std::map<std::pair<Key, Key>, int> directed;
    const std::vector<int> tris = mesh.triangles();
    double volume = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        // The modulo closes the triangle, giving the edges 0-1, 1-2 and 2-0 in winding order.
        for (int e = 0; e < 3; ++e)
            ++directed[{k(mesh.vertices[tris[i + e]]), k(mesh.vertices[tris[i + (e + 1) % 3]])}];
        glm::dvec3 a = mesh.vertices[tris[i]], b = mesh.vertices[tris[i + 1]], c = mesh.vertices[tris[i + 2]];
        // Each term is the signed volume of the tetrahedron between the triangle and the origin.
        // For a closed mesh the parts outside cancel, and the sum is positive when the triangles
        // wind counter-clockwise seen from outside.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    // An empty mesh would otherwise pass the loop below without a single check.
    ASSERT_FALSE(directed.empty());
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        // A direction used twice means that neighbouring triangles wind opposite ways or that more
        // than two meet at the edge.
        ASSERT_EQ(count, 1);
        ASSERT_TRUE(back != directed.end() && back->second == 1);
    }
    EXPECT_GT(volume, 0.0);
}

} // namespace

TEST_F(PrintItemModelsTest, TheLogoIsAClosedSolidOfItsOwnSizeScaledToTheWidth)
{
    GameObject* root = BuildLogoVeskModel(nullptr);
    auto* logo = root->GetComponent<Item_Info_LogoVesk>();
    ASSERT_NE(logo->logoModel.get(), nullptr);
    const Mesh& mesh = *logo->logoModel->GetComponent<MeshFilter>()->sharedMesh;
    ExpectClosedOutward(mesh);
    EXPECT_NEAR(mesh.bounds().size().x, 4.2f, 1e-5);
    EXPECT_NEAR(mesh.bounds().size().y, 0.075f, 1e-6);
    EXPECT_NEAR(mesh.bounds().size().z, 1.7f, 1e-5);
    // With its base at y = 0, the logo grows only upwards when y is scaled.
    EXPECT_NEAR(mesh.bounds().min().y, 0.0f, 1e-6);

    struct Case { float width; Vector3 scale; Vector3 box; };
    // Width scales x and z alike, 8.4 / 4.2 = 2, while y stays at 1 / 0.075 = 13.33 for a height
    // of 1 m. Both widths go to the same logo in turn, so a y scale multiplied onto the old one
    // would fail the second case.
    for (const Case& c : {Case{4.2f, {1.0f, 1.0f / 0.075f, 1.0f}, {4.2f, 1.0f, 1.7f}},
                          Case{8.4f, {2.0f, 1.0f / 0.075f, 2.0f}, {8.4f, 1.0f, 3.4f}}}) {
        SCOPED_TRACE(c.width);
        logo->ApplyWidth(c.width);
        const Vector3 s = logo->logoModel->transform()->localScale;
        EXPECT_NEAR(s.x, c.scale.x, 1e-5);
        EXPECT_NEAR(s.y, c.scale.y, 1e-3);
        EXPECT_NEAR(s.z, c.scale.z, 1e-5);
        const auto* box = root->GetComponent<BoxCollider>();
        EXPECT_NEAR(box->size.x, c.box.x, 1e-5);
        EXPECT_NEAR(box->size.y, c.box.y, 1e-5);
        EXPECT_NEAR(box->size.z, c.box.z, 1e-5);
        EXPECT_EQ(box->center, Vector3(0.0f, 0.5f, 0.0f));
        EXPECT_NEAR(mesh.bounds().size().y * s.y, 1.0f, 1e-4); // 1 m high
    }
    EXPECT_NEAR(logo->scaleY(), 13.33f, 0.01f);
}

TEST_F(PrintItemModelsTest, TheLogoTakesItsWidthFromParameterZeroInItsOwnPose)
{
    GameObject* root = BuildLogoVeskModel(nullptr);
    auto* logo = root->GetComponent<Item_Info_LogoVesk>();
    root->transform()->SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    logo->SetValues("Logo", "", Params({21}), logo->ItemParameterNames());
    // Parameter 0 is the width in metres: 21 / 4.2 = 5.
    EXPECT_NEAR(logo->scale(), 5.0f, 1e-5);
    EXPECT_NEAR(root->transform()->eulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(logo->logoModel->layer, Layers::NameToLayer("Item"));

    // A negative width and an empty parameter array must both throw before the model is touched,
    // so the scale is kept for comparison.
    const Vector3 before = logo->logoModel->transform()->localScale;
    EXPECT_THROW(logo->ApplyWidth(-1.0f), ItemValuesError);
    EXPECT_THROW(logo->SetValues("Logo", "", Params({}), logo->ItemParameterNames()), ItemValuesError);
    EXPECT_EQ(logo->logoModel->transform()->localScale, before);
}

TEST_F(PrintItemModelsTest, TheTextIsOneMetreHighAtEveryFontSizeAndDefaultsToTheMakersName)
{
    GameObject* root = BuildTexto3DModel(nullptr);
    auto* text = root->GetComponent<Item_Info_Texto3D>();
    struct Case { std::int32_t fontSize; std::int32_t effective; };
    // Font sizes below 1 count as 1, hence 0 and -3 give the same text as 1.
    for (const Case& c : {Case{1, 1}, Case{4, 4}, Case{0, 1}, Case{-3, 1}}) {
        SCOPED_TRACE(c.fontSize);
        // The default is filled in only when the content is empty, and the previous case has left
        // its text here.
        text->textContent.clear();
        text->SetValues("3D text", "", Params({c.fontSize, 0}), text->ItemParameterNames());
        EXPECT_EQ(text->fontSize, c.effective);
        // The two escaped bytes are one accented letter in UTF-8. The literal is split after them
        // because the following "a" is a hex digit and would be read as part of the escape.
        EXPECT_EQ(text->textContent, "Vesk Ingenier\xC3\xAD" "a");
        const Mesh& mesh = *root->GetComponent<MeshFilter>()->sharedMesh;
        ExpectClosedOutward(mesh);
        EXPECT_NEAR(mesh.bounds().min().y, 0.0f, 1e-6);
        EXPECT_NEAR(mesh.bounds().max().y, 1.0f, 1e-5);
        // The estimate is 15 * 0.6 = 9 m per unit of font size, so 5 is a loose lower limit that
        // still shows the width growing with the size.
        EXPECT_GT(mesh.bounds().size().x, 5.0f * c.effective); // 15 characters at about 0.6 em
    }
    text->textContent = "AB";
    text->SetValues("3D text", "", Params({2, 0}), text->ItemParameterNames());
    EXPECT_EQ(text->textContent, "AB");
    // Two characters at size 2 come to about 2.4 m, whereas the default text would be about 18 m,
    // so this also shows that the mesh was rebuilt.
    EXPECT_LT(root->GetComponent<MeshFilter>()->sharedMesh->bounds().size().x, 3.0f);
}

TEST_F(PrintItemModelsTest, TheRegistryBuildsBothKindsWithTheirOwnModels)
{
    // Clearing first keeps earlier registrations out of the list; clearing again after the build
    // leaves none behind, and the models already built stay usable.
    ItemModelRegistry::Clear();
    RegisterPrintItemModels();
    GameObject* container = GameObject::Create("Models");
    std::vector<GameObject*> models = ItemModelRegistry::BuildItemModels(container->transform());
    ItemModelRegistry::Clear();
    EXPECT_NE(models.at(static_cast<int>(::ItemType::LOGO_VESK))->GetComponent<Item_Info_LogoVesk>(), nullptr);
    EXPECT_NE(models.at(static_cast<int>(::ItemType::TEXTO_3D))->GetComponent<Item_Info_Texto3D>(), nullptr);
}
