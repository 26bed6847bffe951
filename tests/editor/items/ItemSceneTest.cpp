// The editor's manager answers what equipment reads of its scene.

#include "editor/items/ItemScene.h"
#include "editor/print/Print3DManager.h"
#include "services/LayoutRecord.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/SampleLayout.h"

TEST_F(EditorTest, TheEditorSceneGivesItsSettingsVisibilityTableIdentifiersAndIgnoreList)
{
    SaveData d = SampleLayout(40, 20); // 12 m blocks, 4 to a rack, 3 levels, 10 rows
    // The layout goes through serialising and opening, so the settings read below come from loaded
    // data and not from d.
    GeneralManager& m = Open(Store(SerializeSaveData(d)));
    ItemScene* scene = ItemScene::ActiveItemScene();
    ASSERT_EQ(scene, &m);
    EXPECT_EQ(scene->SceneKind(), ItemScene::Kind::EDITOR);
    EXPECT_EQ(scene->BlockLengthSetting(), 12.0f);
    EXPECT_EQ(scene->BlocksPerRackSetting(), 4.0f);
    EXPECT_EQ(scene->RackLevelsSetting(), 3.0f);
    EXPECT_EQ(scene->RackRowsSetting(), 10.0f);
    m.BlockLength(15.5f);
    // The scene answers with the live value: after the edit it gives 15.5, no longer the loaded
    // 12.
    EXPECT_EQ(scene->BlockLengthSetting(), 15.5f);

    ItemManager& items = *m.itemManager;
    EXPECT_EQ(scene->CurrentVisibility(), Visibility::VISIBLE);
    items.ItemVisibility();
    EXPECT_EQ(scene->CurrentVisibility(), Visibility::TRANSPARENT);
    // Addresses are compared, so the scene must hand out the manager's own table and not a copy.
    EXPECT_EQ(scene->SceneItemDictionary(), &items.itemDictionary);

    const std::string guid = scene->CreateNewGuid();
    // 36 characters is a GUID's usual text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_NE(guid, scene->CreateNewGuid());
    ASSERT_NE(items.print3DManager.get(), nullptr);
    EXPECT_EQ(scene->ObjectsToIgnoreList(), &items.print3DManager->objectsToIgnoreList);
}
