#pragma once

#include "editor/CustomLineUIButton.h"
#include "engine/scene/Find.h"
#include "engine/ui/InputField.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/WindowPopupInfo.h"
#include "tests/editor/PlacementFixture.h"

#include <string>
#include <vector>

// The editor on a 100 x 60 m layout with custom lines stored in its real
// database file, reached through the catalogue's custom-line category.
class CustomLinesTest : public PlacementTest {
protected:
    // A stored line of blocks (kind 0), one record per position.
    CustomLineData StoreLine(const std::string& name, const std::vector<std::array<float, 3>>& positions,
                             bool remote = false)
    {
        CustomLineData line;
        line.id = Guid(9000 + ++_lines);
        line.name = name;
        line.remote = remote;
        int n = 0;
        for (const auto& p : positions)
            line.Items.Add(MakeItem(Guid(9500 + 10 * _lines + ++n), "", ItemType::BLOQUE, {2, 1}, p));
        data().CreateCustomLine(line);
        return line;
    }
    CustomLineData StoreLine(const std::string& name, std::vector<Item> records)
    {
        CustomLineData line;
        line.id = Guid(9000 + ++_lines);
        line.name = name;
        for (Item& record : records)
            line.Items.Add(std::move(record));
        data().CreateCustomLine(line);
        return line;
    }

    // Opens the custom-line category of the catalogue.
    void OpenCustomLines()
    {
        CategoryManager* categories = Items().itemPanel->GetComponent<CategoryManager>();
        if (!categories->categoryButtonList.front()->activeSelf())
            Hands().Click(categories->backButton.get());
        Hands().Click(Named("Category6"));
    }
    void BackFromCustomLines() { Hands().Click(Items().itemPanel->GetComponent<CategoryManager>()->backButton.get()); }

    // The side list's rows that are shown, in list order.
    std::vector<CustomLineUIButton*> Rows()
    {
        std::vector<CustomLineUIButton*> rows;
        Transform* list = Items().customLineCategoryGroup->transform();
        for (int i = 0; i < list->childCount(); ++i)
            if (GameObject* row = list->GetChild(i)->gameObject(); row->activeSelf())
                rows.push_back(row->GetComponent<CustomLineUIButton>());
        return rows;
    }
    CustomLineUIButton* RowNamed(const std::string& name)
    {
        for (CustomLineUIButton* row : Rows())
            if (row->customLineData.name == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    int LivePlaceholders()
    {
        int live = 0;
        for (const Ref<GameObject>& dummy : Items().createdDummies)
            live += dummy && dummy->activeInHierarchy();
        return live;
    }

    // A rubber band drawn with LeftCtrl held from one floor point to another.
    void Band(const Vector3& from, const Vector3& to)
    {
        Hold(KeyCode::LEFT_CONTROL, true);
        Input::feed().pointer = ScreenOf(from);
        Frame(0.02f);
        Input::feed().SetMouseButton(0, true);
        Frame(0.02f);
        for (int i = 1; i <= 4; ++i) {
            Input::feed().pointer = ScreenOf(from + (to - from) * (static_cast<float>(i) / 4.0f));
            Frame(0.02f);
        }
        Input::feed().SetMouseButton(0, false);
        Frame(0.02f);
        Hold(KeyCode::LEFT_CONTROL, false);
    }
    // Saves the held group under `name` through the add toggle and the name window.
    void SaveGroupAs(const std::string& name)
    {
        Hands().Click(Items().addCustomLineToggle->gameObject());
        ASSERT_TRUE(Items().customLinePanel->activeInHierarchy());
        EXPECT_TRUE(Items().customLineSaveButton->activeSelf());
        EXPECT_FALSE(Items().customLineEditButton->activeSelf());
        TypeName(name);
        Hands().Click(Items().customLineSaveButton.get());
    }

    // Types `text` into the name window's field, as a user does.
    void TypeName(const std::string& text)
    {
        Hands().Click(Items().newCustomLineNameInput->gameObject());
        Hands().Retype(text);
    }
    GameObject* NameWindowPart(const std::string& name)
    {
        Transform* t = Items().customLinePanel->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    GameObject* ConfirmPart(const std::string& name)
    {
        Transform* t = Items().confirmDeleteCustomLineWindow->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }

    WindowPopupInfo* Notice() { return hub->messages->windowPopupInfoReference.get(); }
    // Whether the pop-up shows message `code` with `argument` in its place.
    bool NoticeShows(int code, const std::string& argument = {})
    {
        std::string text = hub->messages->GetMessage(code);
        EXPECT_FALSE(text.empty()) << "message " << code << " has no text";
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, argument);
        return Notice() && Notice()->gameObject()->activeInHierarchy()
            && Notice()->confirmationMessageReference->text() == text;
    }

    void Accept() { Hands().Click(Notice()->buttonAccept->transform()->parent()->gameObject()); }

    std::vector<CustomLineData> StoredLines() { return data().GetCustomLines(); }
    std::size_t ItemObjects() { return FindObjectsOfType<Item_Info>().size(); }

private:
    int _lines = 0;
};
