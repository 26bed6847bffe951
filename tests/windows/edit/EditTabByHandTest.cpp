// The edit tab's dialogs as a user reaches them: the pointer on the real
// buttons and fields, the keyboard into the focused field.

#include "engine/ui/Toggle.h"
#include "tests/windows/UserHands.h"
#include "tests/windows/edit/EditTabFixture.h"

namespace {

// Finds the controls by their place in the scene and works them with pointer and keys, so a button
// that is covered, misplaced or not wired up fails here even if calling its method would work.
class EditTabByHandTest : public EditTabTest {
protected:
    UserHands hands{[this] { Frame(); }};

    // The path starts below the dialog's body. The result of the search is used at once, so the
    // path has to name an existing object.
    GameObject* DialogPart(WindowCreateConfiguration* dialog, const std::string& path)
    {
        return dialog->transform()->Find("Panel/Body/" + path)->gameObject();
    }
    GameObject* DialogPart(WindowConfigurationInfo* dialog, const std::string& path)
    {
        return dialog->transform()->Find("Panel/Body/" + path)->gameObject();
    }
    static GameObject* RowPart(Ticket* row, const std::string& name)
    {
        return row->transform()->Find(name)->gameObject();
    }
};

TEST_F(EditTabByHandTest, ANewConfigurationIsTypedInConfirmedAndListed)
{
    LogCapture log;
    RegisterStandInScene(hub->sceneNames->editorSceneName);
    OpenTab();
    hands.Click(add()->gameObject());
    ASSERT_TRUE(create()->gameObject()->activeSelf());
    GameObject* createButton = DialogPart(create(), "CreateButton");
    EXPECT_FALSE(createButton->GetComponent<Button>()->interactable());

    hands.Click(DialogPart(create(), "NameInputField"));
    ASSERT_TRUE(create()->nameInputFieldReference->isFocused());
    hands.Type("Line for the new hall");
    // The Tab key moves the focus on instead of typing a character, so the name must not end in a
    // tab.
    hands.Press(KeyCode::TAB);
    ASSERT_TRUE(create()->descriptionInputFieldReference->isFocused());
    EXPECT_FALSE(create()->nameInputFieldReference->isFocused());
    hands.Type("Two foaming lines");
    hands.Press(KeyCode::RETURN); // a new line in the description
    hands.Type("and a store");
    EXPECT_EQ(create()->nameInputFieldReference->text(), "Line for the new hall");
    EXPECT_EQ(create()->descriptionInputFieldReference->text(), "Two foaming lines\nand a store");
    EXPECT_TRUE(createButton->GetComponent<Button>()->interactable());
    hands.Click(createButton);
    EXPECT_FALSE(create()->gameObject()->activeSelf());
    Frames(2);

    // Stored for the client, made current and opened in the editor, from
    // where the tab bar lists it on return.
    std::vector<Configuracion> listed = data().GetConfiguracionesByProyecto(kProject);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].nombre, "Line for the new hall");
    EXPECT_EQ(listed[0].descripcion, "Two foaming lines\nand a store");
    ASSERT_TRUE(sessions().CurrentConfiguracion());
    EXPECT_EQ(sessions().CurrentConfiguracion()->local_id, listed[0].local_id);
    EXPECT_EQ(LoadedScene(), hub->sceneNames->editorSceneName);
    // The list is filled by a direct call here, in place of the user's return from the editor.
    content()->PopulateTicketContent();
    Frames(2);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Line for the new hall"}));
}

TEST_F(EditTabByHandTest, InformationIsRetypedAndSavedIntoTheRow)
{
    StoreLocal("Old name");
    LogCapture log;
    OpenTab();
    ASSERT_EQ(Rows().size(), 1u);
    // The same row object is kept throughout: after the save its label must have changed in place.
    Ticket* row = Rows()[0];
    hands.Click(RowPart(row, "InfoButton"));
    ASSERT_TRUE(info()->gameObject()->activeSelf());

    hands.Click(DialogPart(info(), "NameInputField"));
    ASSERT_TRUE(info()->nameInputFieldReference->isFocused());
    // Retyping replaces the text that the dialog filled in, where plain typing would add to it.
    hands.Retype("New name");
    hands.Press(KeyCode::TAB);
    ASSERT_TRUE(info()->descriptionInputFieldReference->isFocused());
    hands.Retype("New description");
    hands.Press(KeyCode::TAB, true); // Shift+Tab: back to the name
    EXPECT_TRUE(info()->nameInputFieldReference->isFocused());
    hands.Click(DialogPart(info(), "SaveButton"));

    EXPECT_FALSE(info()->gameObject()->activeSelf());
    EXPECT_EQ(Shown(row->ticketNameReference.get()), "New name");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"New name"}));
    EXPECT_EQ(data().GetConfiguracion()[0].descripcion, "New description");
}

TEST_F(EditTabByHandTest, ALongNameStaysOnOneLineAndScrollsWithTheCaret)
{
    LogCapture log;
    OpenTab();
    hands.Click(add()->gameObject());
    hands.Click(DialogPart(create(), "NameInputField"));
    std::string name;
    // Each round adds 29 characters, so the name reaches 232.
    for (int i = 0; i < 8; ++i)
        name += "Second foaming hall, line " + std::to_string(i) + "; ";
    hands.Type(name);
    InputField* field = create()->nameInputFieldReference.get();
    Text* shown = field->textComponent.get();
    const TextLayout& layout = shown->layout();
    ASSERT_EQ(layout.lines().size(), 1u);
    const float width = RectTransform::Of(shown->gameObject())->canvasRect().width;
    // If the text fitted the field, nothing would scroll and the checks below would prove nothing.
    ASSERT_GT(layout.lines()[0].width, width); // longer than the field
    // Positions are measured from the left edge of the visible text area. With a text 900 wide in
    // a field 300 wide, a caret at the right edge puts the start of the text at about -600.
    const float caret = layout.CaretPosition(field->model().caretPosition()).x;
    EXPECT_GE(caret, 0.0f);
    EXPECT_LE(caret, width);
    EXPECT_LT(layout.CaretPosition(0).x, 0.0f); // the start scrolled out

    // Home brings the start back into view.
    hands.Press(KeyCode::HOME);
    // Asks for the layout again, since the key press moved the text after the earlier one was
    // read.
    EXPECT_NEAR(shown->layout().CaretPosition(0).x, 0.0f, 0.01f);
    EXPECT_EQ(field->text(), name);
}

} // namespace
