/*
 * Checks how a truck's colour parameters reach its materials, once for each of the two models in
 * kTrucks. SetUp places a truck through the case's builder, a test hands it values with Give, and
 * Colours reads back one colour per material slot for comparison. Materials are held by shared
 * pointers, so the tests also look at what must stay unpainted: the item model, a second copy of
 * it and the ghost material.
 */
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "equipment/site/Item_Info_Camion.h"
#include "equipment/site/SiteModels.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);

struct TruckCase {
    const char* kind;
    GameObject* (*build)(Transform*);
};
const TruckCase kTrucks[] = {{"Camion8m", SiteModels::BuildCamion8m}, {"Camion16m", SiteModels::BuildCamion16m}};

class TruckTest : public ConveyorFixture, public ::testing::WithParamInterface<TruckCase> {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        truck = Place<Item_Info_Camion>(GetParam().build);
    }
    static Renderer* RendererOf(const Ref<GameObject>& part) { return part->GetComponent<Renderer>(); }
    static std::vector<Color> Colours(const Ref<GameObject>& part)
    {
        std::vector<Color> out;
        for (const auto& m : RendererOf(part)->sharedMaterials())
            out.push_back(m->color);
        return out;
    }
    Item_Info_Camion* truck = nullptr;
};

void ExpectColour(const Color& a, const Color& b)
{
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_FLOAT_EQ(a.g, b.g);
    EXPECT_FLOAT_EQ(a.b, b.b);
    EXPECT_FLOAT_EQ(a.a, b.a);
}

} // namespace

TEST_P(TruckTest, PaintsExactlyTheCabinsSlot3AndTheBoxsSlots0And1OnItsOwnCopies)
{
    // Slot 3 of the cabin is indexed below, hence four. Three on the box leave at least slot 2 to
    // show that the paint stops after slot 1.
    ASSERT_GE(RendererOf(truck->truckCabin)->sharedMaterials().size(), 4u);
    ASSERT_GE(RendererOf(truck->truckBox)->sharedMaterials().size(), 3u);
    // Read from the truck SetUp placed, before truck is pointed at a new copy. The later
    // comparison holds because both come from the same builder.
    const std::vector<Color> cabinBefore = Colours(truck->truckCabin);
    const std::vector<Color> boxBefore = Colours(truck->truckBox);
    // The item model and another truck copied from it.
    GameObject* holder = GameObject::Create("Models");
    holder->SetActive(false);
    auto* model = GetParam().build(holder->transform())->GetComponent<Item_Info_Camion>();
    // This copy gets its parameters before the other is painted, so paint leaking through a shared
    // material would show up in it.
    Item_Info_Camion* other = Instantiate(model);
    other->ApplyParameters();
    truck = Instantiate(model);

    // The fourth value is 0 while kRed has alpha 1, so it does not feed the alpha.
    Give(truck, {255, 0, 0, 0});
    const std::vector<Color> cabin = Colours(truck->truckCabin);
    const std::vector<Color> box = Colours(truck->truckBox);
    for (std::size_t i = 0; i < cabin.size(); ++i)
        ExpectColour(cabin[i], i == 3 ? kRed : cabinBefore[i]);
    for (std::size_t i = 0; i < box.size(); ++i)
        ExpectColour(box[i], i <= 1 ? kRed : boxBefore[i]);
    // The item model's paint and the other truck keep their colour.
    ExpectColour(Colours(model->truckCabin)[3], cabinBefore[3]);
    ExpectColour(Colours(model->truckBox)[1], boxBefore[1]);
    ExpectColour(Colours(other->truckCabin)[3], cabinBefore[3]);
    ExpectColour(Colours(other->truckBox)[0], boxBefore[0]);
    // The layer pass.
    EXPECT_EQ(truck->truckBox->layer, Layers::NameToLayer("Item"));
}

TEST_P(TruckTest, ColoursOutsideTheByteAreBuiltClampedAndStoredAsGiven)
{
    LogCapture capture;
    // INT_MAX is clamped to 255 and gives 1.0, -5 is clamped to 0, so the cabin turns plain red
    // while the stored array keeps both numbers.
    Give(truck, {INT_MAX, -5, 0, 0});
    ExpectColour(Colours(truck->truckCabin)[3], kRed);
    EXPECT_EQ((*truck->ItemParameters())[0], INT_MAX);
    EXPECT_EQ((*truck->ItemParameters())[1], -5);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "red"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "green"));

    // A short array reads as zeros past its end.
    Give(truck, {128});
    ExpectColour(Colours(truck->truckCabin)[3], Color(128.0f / 255.0f, 0.0f, 0.0f, 1.0f));
}

TEST_P(TruckTest, TheGhostKeepsTheGhostMaterialInEverySlot)
{
    GameObject* ghost = Instantiate(truck->gameObject());
    ghost->name = Item_Info::kGhostName;
    auto ghostMaterial = std::make_shared<Material>("Ghost");
    // One pointer fills all slots and the slot count is kept. The check after Give compares
    // pointers, so even a copy of equal colour would fail.
    for (Renderer* r : ghost->GetComponentsInChildren<Renderer>())
        r->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(r->sharedMaterials().size(), ghostMaterial));
    auto* info = ghost->GetComponent<Item_Info_Camion>();
    Give(info, {255, 0, 0, 0});
    for (Renderer* r : ghost->GetComponentsInChildren<Renderer>())
        for (const auto& m : r->sharedMaterials())
            EXPECT_EQ(m, ghostMaterial);
    // Keeping the pointer is not enough: the shared material itself must not have been painted
    // red.
    ExpectColour(ghostMaterial->color, Color::white());
}

// The kind becomes the suffix of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Trucks, TruckTest, ::testing::ValuesIn(kTrucks),
    [](const ::testing::TestParamInfo<TruckCase>& info) { return std::string(info.param.kind); });
