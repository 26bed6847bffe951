/*
 * Exercises the cart: rails that stay put and a deck with tiles, wheels and a block that travels
 * along x between minus and plus half the displacement. SetUp places a cart and builds it with 10
 * m of travel and a length of zero, which the 12 m layout fills in. The tests then rebuild it with
 * other parameters, step its animation in quarter-second frames or run the print hooks. Two
 * volumes are told apart throughout: the root's stays at the parking place, while the deck's own
 * travels with it.
 */
#include "editor/items/ItemCatalogue.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "equipment/carriers/CarrierItemModels.h"
#include "equipment/carriers/Item_Info_Cart.h"
#include "tests/equipment/carriers/CarrierFixture.h"

#include <limits>

namespace {

// dt 0.25 s is exact in float, so the frame counts below are exact too.
constexpr float kFrame = 0.25f;

// The accessors look the deck and the volumes up on each call instead of caching them, so they
// stay right when a test rebuilds the cart.
class CartTest : public CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        cart = Place<Item_Info_Cart>(BuildCartModel);
        // The list holds displacement, block length, the hide-cover switch and a fourth value that
        // these tests leave at 0. A block length of 0 means not set yet.
        Build({10, 0, 0, 0});
    }
    void Build(std::vector<std::int32_t> parameters, float blockLength = 12.0f,
               Visibility visibility = Visibility::VISIBLE)
    {
        // The parameters go in before the rebuild, which reads them and may write the layout's
        // length back into the second one.
        Give(cart, std::move(parameters));
        cart->Rebuild(Editor(blockLength, visibility));
        Frame(kFrame); // the parts of earlier builds go
    }
    Transform* Deck() { return cart->_movingPartsHorizontalContainer->transform(); }
    float X() { return Deck()->localPosition.x; }
    BoxCollider* RootVolume() { return cart->GetComponent<BoxCollider>(); }
    BoxCollider* DeckVolume() { return Deck()->gameObject()->GetComponent<BoxCollider>(); }

    Item_Info_Cart* cart = nullptr;
};

} // namespace

TEST_F(CartTest, DeckRailsAndVolumesFollowTheSpanAndTheLayoutBlockLength)
{
    EXPECT_EQ(cart->_blockLength, 12);
    // The cart is one metre longer than its block: 12 + 1 = 13.
    EXPECT_EQ(cart->cartLength, 13);
    EXPECT_EQ((*cart->ItemParameters())[1], 12); // a new cart takes the layout's length
    const std::vector<Transform*> rails = {Named(cart->gameObject(), "Rail1").at(0), Named(cart->gameObject(), "Rail2").at(0)};
    // The rails lie three tenths of the cart length either side of the middle: 0.3 x 13 = 3.9.
    EXPECT_EQ(rails[0]->localPosition, Vector3(0.0f, 0.0f, -3.9f));
    EXPECT_EQ(rails[1]->localPosition, Vector3(0.0f, 0.0f, 3.9f));
    // Along x, 13 m is just the reach of a 3 m wide deck travelling from -5 to 5, so from -6.5 to
    // 6.5.
    for (Transform* rail : rails)
        EXPECT_EQ(rail->localScale, Vector3(13.0f, 0.2f, 0.2f));

    const std::vector<Transform*> tiles = Named(Deck()->gameObject(), "cartTile");
    ASSERT_EQ(tiles.size(), 12u);
    // One tile per metre of block, centred on the deck: the first sits at -12 / 2 + 0.5 = -5.5,
    // the last at 5.5.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_FLOAT_EQ(tiles[i]->localPosition.z, -5.5f + static_cast<float>(i));
    const std::vector<Transform*> ends = Named(Deck()->gameObject(), "cartEsquina");
    ASSERT_EQ(ends.size(), 2u);
    // The end pieces sit a quarter of a metre beyond the tiled stretch: 12 / 2 + 0.25 = 6.25.
    EXPECT_FLOAT_EQ(ends[0]->localPosition.z, -6.25f);
    EXPECT_FLOAT_EQ(ends[1]->localPosition.z, 6.25f);
    EXPECT_EQ(Named(Deck()->gameObject(), "cartWheels").size(), 2u);

    EXPECT_EQ(Deck()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(RootVolume()->enabled());
    // The root's volume is centred on the parked deck at -10 / 2 = -5, not on the cart's origin.
    // Picking at the parking place depends on this offset.
    EXPECT_EQ(RootVolume()->center, Vector3(-5.0f, 1.5f, 0.0f));
    EXPECT_NEAR(RootVolume()->size.z, 0.999f * 13.0f, 1e-5f);
    ASSERT_NE(DeckVolume(), nullptr);
    EXPECT_EQ(DeckVolume()->center, Vector3(0.0f, 0.4f, 0.0f));
    EXPECT_NEAR(DeckVolume()->size.z, 0.999f * 13.0f, 1e-5f);

    GameObject* block = cart->bloqueAnimations.get();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->activeSelf());
    EXPECT_EQ(block->transform()->parent(), Deck());
    // The block takes the 12 m block length, not the 13 m of the cart.
    EXPECT_EQ(block->transform()->localScale, Vector3(2.4f, 1.2f, 12.0f));

    // The cover stretched along the deck, its texture repeated once a metre.
    ASSERT_NE(cart->cover.get(), nullptr);
    // The cover's own y axis runs along the deck, so the length goes into the y scale but shows up
    // as z in the world bounds below.
    EXPECT_EQ(cart->cover->transform()->localScale, Vector3(1.0f, 13.0f, 1.0f));
    EXPECT_EQ(cart->cover->GetComponent<Renderer>()->sharedMaterial()->mainTextureScale, Vector2(1.0f, 13.0f));
    const Bounds covered = cart->cover->GetComponent<Renderer>()->bounds();
    EXPECT_NEAR(covered.size().z, 13.0f, 1e-4f);
    EXPECT_GT(covered.min().y, 0.79f); // standing on the deck
}

TEST_F(CartTest, ALaterLayoutLengthIsFollowedAndAUsersOwnLengthKept)
{
    // The fixture's build remembered 12 as the layout's length. A stored 12 still equals it and so
    // follows the layout to 8, giving a 9 m cart. A stored 5 matches neither the remembered length
    // nor 0, so it counts as the user's and stays, although the layout now says 10.
    Build({10, 12, 0, 0}, 8.0f);
    EXPECT_EQ(cart->cartLength, 9);
    EXPECT_EQ(Named(Deck()->gameObject(), "cartTile").size(), 8u);
    Build({10, 5, 0, 0}, 10.0f);
    EXPECT_EQ(cart->cartLength, 6);
    EXPECT_EQ((*cart->ItemParameters())[1], 5);
}

TEST_F(CartTest, OneCycleDrivesOutWaitsDrivesBackAndWaitsWithTheBlockOnBoard)
{
    cart->PlayAnimations(true);
    // 5 m/s over 10 m: 8 frames out, each wait 2 s and a frame more.
    const int steps[] = {1, 2, 3, 4};
    // A frame moves the deck 5 x 0.25 = 1.25 m, so 10 m take exactly 8 frames.
    const int frames[] = {8, 10, 8, 10};
    for (int s = 0; s < 4; ++s) {
        for (int f = 0; f < frames[s]; ++f) {
            // The step is read before the frame runs, so the last frame of a step still reports
            // that step. The deck's position is checked after the loop, when the end has been
            // reached.
            EXPECT_EQ(cart->animationStep(), steps[s]) << "step " << steps[s] << " frame " << f;
            Frame(kFrame);
            EXPECT_TRUE(cart->bloqueAnimations->activeSelf());
        }
        if (steps[s] == 1) {
            EXPECT_EQ(Deck()->localPosition, Vector3(5.0f, 0.0f, 0.0f));
        } else if (steps[s] == 3) {
            EXPECT_EQ(Deck()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
        }
    }
    // The fourth step leads back to the first, and the next frame already moves the deck: -5 +
    // 1.25 = -3.75.
    EXPECT_EQ(cart->animationStep(), 1);
    Frame(kFrame);
    EXPECT_FLOAT_EQ(X(), -3.75f);
}

TEST_F(CartTest, TheRootVolumeStaysParkedWhileTheDecksTravels)
{
    cart->PlayAnimations(true);
    Frames(8, kFrame); // at the right end
    // With the deck at 5 the two volumes no longer overlap, so a ray at either end shows which
    // object owns the volume there.
    EXPECT_EQ(PickedFromAbove(5.0f, 0.0f), Deck()->gameObject());
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), cart->gameObject());
    // Pause freezes the deck; stop brings it home with the block hidden.
    cart->PlayAnimations(false);
    Frames(4, kFrame);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    cart->StopAnimations();
    EXPECT_FLOAT_EQ(X(), -5.0f);
    // Stopped is step 0, distinct from step 1, where playing begins.
    EXPECT_EQ(cart->animationStep(), 0);
    EXPECT_FALSE(cart->bloqueAnimations->activeSelf());
}

TEST_F(CartTest, HideCoverParameterHidesTheCoverAndParksNoVolumeButTheDeckIsStillPicked)
{
    Build({10, 0, 1, 0});
    for (Visibility v : {Visibility::VISIBLE, Visibility::TRANSPARENT, Visibility::INVISIBLE}) {
        // The parameter wins over the visibility asked for: even VISIBLE leaves the cover and the
        // root's volume off.
        cart->CoversVisibility(v);
        EXPECT_FALSE(cart->cover->GetComponent<Renderer>()->enabled());
        EXPECT_FALSE(RootVolume()->enabled());
    }
    EXPECT_TRUE(DeckVolume()->enabled());
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), Deck()->gameObject());
    cart->PlayAnimations(true);
    Frames(8, kFrame);
    EXPECT_EQ(PickedFromAbove(5.0f, 0.0f), Deck()->gameObject());
    // Nothing is left to hit here: the deck has taken its volume along to x = 5 and the root's is
    // switched off.
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), nullptr);
}

TEST_F(CartTest, CoverVisibilitySwitchesTheCoverAndTheParkedVolumeOnly)
{
    // Kept to show that VISIBLE puts back the very same material object after the transparent one
    // was swapped in. Comparing shared pointers compares identity, not looks.
    const std::shared_ptr<Material> own = cart->cover->GetComponent<Renderer>()->sharedMaterial();
    cart->CoversVisibility(Visibility::TRANSPARENT);
    EXPECT_TRUE(cart->cover->GetComponent<Renderer>()->enabled());
    EXPECT_EQ(cart->cover->GetComponent<Renderer>()->sharedMaterial(), cart->transparentMaterial);
    // Transparent still counts as shown for the parked volume; INVISIBLE is what turns it off.
    EXPECT_TRUE(RootVolume()->enabled());
    cart->CoversVisibility(Visibility::INVISIBLE);
    EXPECT_FALSE(cart->cover->GetComponent<Renderer>()->enabled());
    EXPECT_FALSE(RootVolume()->enabled());
    EXPECT_TRUE(DeckVolume()->enabled());
    cart->CoversVisibility(Visibility::VISIBLE);
    EXPECT_TRUE(cart->cover->GetComponent<Renderer>()->enabled());
    EXPECT_EQ(cart->cover->GetComponent<Renderer>()->sharedMaterial(), own);
    EXPECT_TRUE(RootVolume()->enabled());
    // A rebuild in a scene showing covers transparent applies it at once.
    Build({10, 0, 0, 0}, 12.0f, Visibility::INVISIBLE);
    EXPECT_FALSE(cart->cover->GetComponent<Renderer>()->enabled());
}

TEST_F(CartTest, RebuiltYawedTheLocalPosesAreThoseOfTheUnrotatedCart)
{
    // An angle that is no multiple of 90 degrees, so that a world coordinate written where a local
    // one belongs changes the numbers instead of merely swapping axes.
    const Quaternion yaw = Math::AngleAxis(37.0f, Vector3(0.0f, 1.0f, 0.0f));
    cart->transform()->SetRotation(yaw);
    Build({10, 0, 0, 0});
    // For unit quaternions a dot product of 1 means the same rotation, so the rebuild has kept the
    // yaw.
    EXPECT_NEAR(glm::dot(cart->transform()->rotation(), yaw), 1.0f, 1e-6f);
    EXPECT_EQ(Deck()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(Named(cart->gameObject(), "Rail2").at(0)->localPosition, Vector3(0.0f, 0.0f, 3.9f));
    const std::vector<Transform*> tiles = Named(Deck()->gameObject(), "cartTile");
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_FLOAT_EQ(tiles.back()->localPosition.z, 5.5f);
    // The quaternion constructor takes w first, so this is the identity: the tiles carry no share
    // of the cart's yaw.
    EXPECT_NEAR(glm::dot(tiles.back()->localRotation, Quaternion(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-6f);
}

TEST_F(CartTest, HostileValuesAreBuiltCappedWithoutANegativeScaleAndKeptAsStored)
{
    constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::vector<std::int32_t> parameters;
        int displacement;
        int blockLength;
    };
    // The working displacement is held between 0 and 2000 and the block length between 0 and 200,
    // while the list keeps what was stored. Missing entries are padded to four, and a missing
    // length is taken from the 12 m layout.
    const Case cases[] = {
        {{kHuge, kHuge, 0, 0}, 2000, 200},
        {{-5, -5, 0, 0}, 0, 0},
        {{10}, 10, 12}, // short: padded, the length follows the layout
        {{}, 0, 12},
    };
    for (const Case& c : cases) {
        // An empty list has no first element to print, so -1 labels that case.
        SCOPED_TRACE(c.parameters.empty() ? -1 : c.parameters[0]);
        Build(c.parameters);
        EXPECT_EQ(cart->_displacement, c.displacement);
        EXPECT_EQ(cart->_blockLength, c.blockLength);
        EXPECT_EQ(cart->cartLength, c.blockLength + 1);
        ASSERT_EQ(cart->ItemParameters()->size(), 4u);
        // A short list cannot be compared whole, as the build has padded it to four entries.
        if (c.parameters.size() == 4) {
            EXPECT_EQ(*cart->ItemParameters(), c.parameters);
        }
        // A block length of 0 gives no tiles at all, yet the cart is still 1 m long.
        EXPECT_EQ(Named(Deck()->gameObject(), "cartTile").size(), static_cast<std::size_t>(c.blockLength));
        for (Transform* t : cart->gameObject()->GetComponentsInChildren<Transform>())
            for (int i = 0; i < 3; ++i)
                EXPECT_GE(t->localScale[i], 0.0f) << t->gameObject()->name;
        for (BoxCollider* box : cart->gameObject()->GetComponentsInChildren<BoxCollider>())
            for (int i = 0; i < 3; ++i)
                EXPECT_GE(box->size[i], 0.0f);
    }
}

TEST_F(CartTest, ThePrintedCoverIsASolidInTheCoversFrameOrLeftOut)
{
    std::vector<Ref<GameObject>> ignored;
    SceneContext scene = Editor(12.0f);
    // The scene holds a pointer to the local vector, which must therefore outlive the calls that
    // take the scene.
    scene.objectsToIgnoreList = &ignored;

    cart->PrintCover(false);
    // Leaving the cover out takes two parts that must agree: this call puts it on the ignore list,
    // and the print hook then makes no solid for it.
    cart->CheckRemoveCoversFromPrint(scene);
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_EQ(ignored[0].get(), cart->cover.get());
    cart->ModifyGeometryForPrint();
    EXPECT_EQ(cart->printCube.get(), nullptr);
    cart->ResetGeometryToNormal();

    ignored.clear();
    cart->PrintCover(true);
    cart->CheckRemoveCoversFromPrint(scene);
    EXPECT_TRUE(ignored.empty());
    cart->ModifyGeometryForPrint();
    GameObject* solid = cart->printCube.get();
    ASSERT_NE(solid, nullptr);
    // As a child of the cover, the solid inherits its stretch of 13. That is why its local
    // position and scale can be constants and still fit a cart of any length.
    EXPECT_EQ(solid->transform()->parent(), cart->cover->transform());
    EXPECT_EQ(solid->transform()->localPosition, Item_Info_Cart::kPrintCubePosition);
    EXPECT_EQ(solid->transform()->localScale, Item_Info_Cart::kPrintCubeScale);
    EXPECT_EQ(solid->GetComponent<Collider>(), nullptr);
    // It fills the cover: the deck's width and length, from the deck's top up.
    const Bounds b = solid->GetComponent<Renderer>()->bounds();
    EXPECT_NEAR(b.size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 13.0f, 1e-4f);
    // The solid starts slightly below the cover, whose lowest point lies above 0.79, and is 2.47 -
    // 0.77 = 1.7 m high.
    EXPECT_NEAR(b.min().y, 0.77f, 1e-4f);
    EXPECT_NEAR(b.max().y, 2.47f, 1e-4f);
    ExpectEachPrintedSolidClosed(cart->gameObject());
    cart->ResetGeometryToNormal();
    EXPECT_EQ(cart->printCube.get(), nullptr);
    Frame(kFrame);
    // The reset clears the reference at once, but the child is expected to be gone from the cover
    // after a frame has run.
    EXPECT_EQ(cart->cover->transform()->childCount(), 0);
}
