// The viewer's manager answers what equipment reads of its scene; it makes
// no item identifiers and prints nothing.

#include "editor/items/ItemScene.h"
#include "services/LayoutRecord.h"
#include "tests/support/SampleLayout.h"
#include "tests/viewer/ViewerFixture.h"

TEST_F(ViewerTest, TheViewerSceneGivesItsSettingsVisibilityAndTableOnly)
{
    SaveData d = SampleLayout(40, 20); // 12 m blocks, 4 to a rack, 3 levels, 10 rows
    GeneralManagerUser& m = Open(Store(SerializeSaveData(d)));
    ItemScene* scene = ItemScene::ActiveItemScene();
    ASSERT_EQ(scene, &m);
    EXPECT_EQ(scene->SceneKind(), ItemScene::Kind::VIEWER);
    EXPECT_EQ(scene->BlockLengthSetting(), 12.0f);
    EXPECT_EQ(scene->BlocksPerRackSetting(), 4.0f);
    EXPECT_EQ(scene->RackLevelsSetting(), 3.0f);
    EXPECT_EQ(scene->RackRowsSetting(), 10.0f);

    ItemManagerUser& items = *m.itemManagerUser;
    EXPECT_EQ(scene->CurrentVisibility(), Visibility::VISIBLE);
    items.ItemVisibility();
    items.ItemVisibility();
    EXPECT_EQ(scene->CurrentVisibility(), Visibility::INVISIBLE);
    EXPECT_EQ(scene->SceneItemDictionary(), &items.ItemDictionary());
    EXPECT_EQ(scene->CreateNewGuid(), "");
    EXPECT_EQ(scene->ObjectsToIgnoreList(), nullptr);
}
