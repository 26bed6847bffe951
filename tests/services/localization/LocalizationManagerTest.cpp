/*
 * Checks how a localization document becomes a dictionary of texts and how a publication carries
 * those texts to the labels. A label subscribes when it is linked and gets its text at the next
 * publication, so linking has to come before the load or the PopulateLocalization call that should
 * reach it. Listeners are kept in two groups: InitializeLocalizationManager drops those of the
 * scene and keeps those of the hub. A subscription lasts as long as its token, and a label's
 * destruction ends its own. An unreadable document changes nothing, while a faulty item costs only
 * that item.
 */
#include "engine/scene/Destroy.h"
#include "services/localization/LocalizationData.h"
#include "services/localization/LocalizationDocumentError.h"
#include "services/localization/LocalizedText.h"
#include "services/localization/LocalizedTextSimple.h"
#include "tests/services/messages/ServicesHubFixture.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <ostream>

namespace {

using LocalizationTest = ServicesHubTest;

TEST_F(LocalizationTest, PackagedDocumentReachesEveryBoundLabel)
{
    LocalizedText* rich = Label<LocalizedText>("vesk_accept", SceneCanvas()->transform());
    LocalizedTextSimple* plain = Label<LocalizedTextSimple>("vesk_cancel", SceneCanvas()->transform());
    Frame(); // the binders link when they start

    // Linking looks nothing up: the labels wait for the publication.
    EXPECT_EQ(LabelText(rich), "");
    // Loading publishes by itself, so no PopulateLocalization call is needed afterwards.
    localization->LoadLocalizedTextFromDatabase(PackagedDocument());

    EXPECT_TRUE(localization->isReady);
    EXPECT_EQ(LabelText(rich), "OK");
    EXPECT_EQ(rich->tooltipText, "OK");
    EXPECT_EQ(LabelText(plain), "Cancel");
    EXPECT_EQ(localization->GetLocalizedValue("vesk_popupInfoTitle"), "Notice");
}

TEST_F(LocalizationTest, MissingKeysAnswerTheMissingText)
{
    const std::string missing = "Localized text not found";
    EXPECT_EQ(localization->missingTextString, missing);
    EXPECT_FALSE(localization->isReady);
    EXPECT_EQ(localization->GetLocalizedValue("vesk_accept"), missing) << "looked up before the load";

    LocalizedText* early = Label<LocalizedText>("vesk_accept", SceneCanvas()->transform());
    LocalizedText* unknown = Label<LocalizedText>("vesk_noSuchKey", SceneCanvas()->transform());
    // A binder without a label of its own keeps the text for its tooltip only.
    GameObject* bare = GameObject::Create("Bare", SceneCanvas()->transform());
    // There is no Text on this object, so the binder must manage without one and still look its
    // key up.
    LocalizedText* noLabel = bare->AddComponent<LocalizedText>();
    noLabel->key = "vesk_cancel";
    Frame();

    localization->LoadLocalizedTextFromDatabase(PackagedDocument());
    EXPECT_EQ(LabelText(early), "OK") << "the next publication brings the loaded text";
    EXPECT_EQ(LabelText(unknown), missing);
    EXPECT_EQ(unknown->tooltipText, missing);
    EXPECT_EQ(noLabel->tooltipText, "Cancel");
    EXPECT_EQ(localization->GetLocalizedValue(""), missing);
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_EQ(e.text.find("vesk_noSuchKey"), std::string::npos) << "a missing key is not logged: " << e.text;
}

TEST_F(LocalizationTest, EmptyDocumentsPublishOnceAndLeaveEveryLabelMissing)
{
    for (const std::string document : {"", R"({"items":[]})", "{}"}) {
        SCOPED_TRACE(document);
        // The three passes share one manager, so it is put back to the unloaded state by hand;
        // otherwise isReady would still be true from the pass before.
        localization->localizedText.clear();
        localization->isReady = false;
        int publications = 0;
        // The token belongs to one pass and takes its listener with it at the end, so each pass
        // counts only its own publication.
        Subscription token = localization->SetLocalizationUpdateAction([&] { ++publications; });
        localization->LoadLocalizedTextFromDatabase(document);
        // An empty string counts as a document without items, not as an unreadable one: it
        // publishes and sets isReady like the other two.
        EXPECT_EQ(publications, 1);
        EXPECT_TRUE(localization->isReady);
        EXPECT_TRUE(localization->localizedText.empty());
        EXPECT_EQ(localization->GetLocalizedValue("vesk_accept"), "Localized text not found");
    }
}

struct DocumentCase {
    const char* name;
    const char* document;
    bool unreadable;                          // throws, loads and publishes nothing
    std::map<std::string, std::string> texts; // what the dictionary holds afterwards
    const char* warning;                      // a fragment of the warning logged, or null
};

// An item list nested far deeper than any document of ours.
const char* DeepDocument()
{
    // Static because DocumentCase keeps only the pointer and the test reads it long after this
    // function has returned. The 100000 brackets are never closed; the reader has to refuse them
    // with an exception and not run out of stack by following them down.
    static const std::string text = R"({"items":[{"key":"a","value":"A","x":)" + std::string(100000, '[');
    return text.c_str();
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DocumentCase. It prints the name alone, which keeps the huge nested document out of the test
// output.
void PrintTo(const DocumentCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedDocumentTest : public LocalizationTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(MalformedDocumentTest, LoadsWhatCanBeReadAndNeverStalls)
{
    const DocumentCase& c = GetParam();
    // Drops whatever the set-up logged, since some cases demand that there be no warning at all.
    log.Clear();
    int publications = 0;
    Subscription token = localization->SetLocalizationUpdateAction([&] { ++publications; });
    if (c.unreadable) {
        EXPECT_THROW(localization->LoadLocalizedTextFromDatabase(c.document), LocalizationDocumentError);
        EXPECT_EQ(publications, 0);
        EXPECT_FALSE(localization->isReady);
    } else {
        localization->LoadLocalizedTextFromDatabase(c.document);
        EXPECT_EQ(publications, 1);
        EXPECT_TRUE(localization->isReady);
    }
    // Copied into a std::map so that both sides of the comparison have the same type, whatever
    // order the manager keeps its entries in.
    std::map<std::string, std::string> held(localization->localizedText.begin(), localization->localizedText.end());
    EXPECT_EQ(held, c.texts);
    // Without an expected fragment no warning may be logged. That includes the unreadable
    // documents, which report through the exception alone.
    if (c.warning)
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << "expected a warning with: " << c.warning;
    else
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The first six documents are refused whole because their syntax, their outer shape or a number
// cannot be read; 1e309 is beyond the largest double, about 1.8e308. The others load, and a bad
// item is skipped with a warning: in ValueNotText the value 3 loses "a" but "b" still arrives. A
// missing value is no fault and gives an empty text. Each name becomes part of a test name, so it
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, MalformedDocumentTest,
    ::testing::Values(
        DocumentCase{"NotJson", "vesk_accept=OK", true, {}, nullptr},
        DocumentCase{"Truncated", R"({"items":[{"key":"a","value":"A"})", true, {}, nullptr},
        DocumentCase{"NestedTooDeeply", DeepDocument(), true, {}, nullptr},
        DocumentCase{"ArrayDocument", R"([{"key":"a","value":"A"}])", true, {}, nullptr},
        DocumentCase{"NumberBeyondADouble", R"({"items":[{"key":"a","value":1e309}]})", true, {}, nullptr},
        DocumentCase{"ItemsNotArray", R"({"items":{"key":"a","value":"A"}})", true, {}, nullptr},
        DocumentCase{"ItemWithoutKey", R"({"items":[{"value":"x"},{"key":"a","value":"A"}]})", false, {{"a", "A"}},
                     "has no key"},
        DocumentCase{"EmptyKey", R"({"items":[{"key":"","value":"x"},{"key":"b","value":"B"}]})", false,
                     {{"b", "B"}}, "has no key"},
        DocumentCase{"KeyNotText", R"({"items":[{"key":7,"value":"x"}]})", false, {}, "has no key"},
        DocumentCase{"ItemNotObject", R"({"items":["a",{"key":"a","value":"A"}]})", false, {{"a", "A"}},
                     "is not an object"},
        DocumentCase{"ValueNotText", R"({"items":[{"key":"a","value":3},{"key":"b","value":"B"}]})", false,
                     {{"b", "B"}}, "not text"},
        DocumentCase{"RepeatedKeyKeepsFirst", R"({"items":[{"key":"a","value":"first"},{"key":"a","value":"second"}]})",
                     false, {{"a", "first"}}, "\"a\" is repeated"},
        DocumentCase{"MissingValueIsEmpty", R"({"items":[{"key":"a"}]})", false, {{"a", ""}}, nullptr},
        DocumentCase{"OtherMembersIgnored",
                     R"({"version":3,"items":[{"key":"a","value":"<b>A</b>","note":"x"}]})", false,
                     {{"a", "<b>A</b>"}}, nullptr}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

TEST_F(LocalizationTest, UnreadableDocumentChangesNothingLoadedBefore)
{
    LoadPackagedLocalization();
    const std::size_t held = localization->localizedText.size();
    // The first item is complete and only the end of the document is missing. "Yes" must not get
    // in, so the whole text has to be read before the dictionary is touched.
    EXPECT_THROW(localization->LoadLocalizedTextFromDatabase(R"({"items":[{"key":"vesk_accept","value":"Yes"})"),
                 LocalizationDocumentError);
    EXPECT_EQ(localization->localizedText.size(), held);
    EXPECT_EQ(localization->GetLocalizedValue("vesk_accept"), "OK");
}

TEST_F(LocalizationTest, PublicationNeverReachesADestroyedBinder)
{
    Transform* canvas = SceneCanvas()->transform();
    LocalizedText* kept = Label<LocalizedText>("vesk_accept", canvas);
    LocalizedText* destroyedLater = Label<LocalizedText>("vesk_cancel", canvas);
    LocalizedText* destroyedDuring = Label<LocalizedText>("vesk_exit", canvas);
    // Fetched now because only the binder component is destroyed later; the label stays on its
    // object and can still be read.
    Text* duringLabel = destroyedDuring->gameObject()->GetComponent<Text>();
    Frame();
    EXPECT_EQ(localization->sceneListenerCount(), 3u);

    Destroy(destroyedLater->gameObject());
    Frame();
    EXPECT_EQ(localization->sceneListenerCount(), 2u) << "destruction removes the binder's subscription";

    // A listener registered earlier destroys a binder in the middle of the
    // publication: the binder's label must not be written.
    localization->InitializeLocalizationManager();
    // Registered ahead of both binders, so it runs first in the publication. The manager then
    // comes to a listener that was there when the publication began but whose binder is gone, and
    // has to pass over it.
    Subscription first = localization->SetLocalizationUpdateAction([&] { DestroyImmediate(destroyedDuring); });
    // Both are linked again by hand because the reset dropped the links they made at their start.
    kept->LinkLocalizedText();
    destroyedDuring->LinkLocalizedText();
    localization->LoadLocalizedTextFromDatabase(PackagedDocument());

    EXPECT_EQ(LabelText(kept), "OK");
    EXPECT_EQ(duringLabel->text(), "");
    EXPECT_EQ(localization->sceneListenerCount(), 2u); // `first` and `kept`
}

TEST_F(LocalizationTest, BinderLinkedTwiceShowsOneTextAndRemovesBothSubscriptions)
{
    LocalizedText* label = Label<LocalizedText>("vesk_accept", SceneCanvas()->transform());
    Frame(); // linked at start
    // Linking does not replace the earlier link: each call adds a subscription, and the label
    // holds both.
    label->InicializacionManual();
    EXPECT_EQ(label->linkCount(), 2u);
    EXPECT_EQ(localization->sceneListenerCount(), 2u);

    int writes = 0;
    Subscription counter = localization->SetLocalizationUpdateAction([&] { ++writes; });
    // The three are the label's two subscriptions and the counter. They go before the texts are
    // published, which is why the counter stays at 0.
    LoadPackagedLocalization(); // drops all three
    EXPECT_EQ(writes, 0);
    label->LinkLocalizedText();
    label->InicializacionManual();
    localization->PopulateLocalization();
    localization->PopulateLocalization();
    EXPECT_EQ(LabelText(label), "OK");

    // One destruction has to remove both links made since the load. The counter was dropped by
    // that load, so no scene listener is left.
    Destroy(label->gameObject());
    Frame();
    EXPECT_EQ(localization->sceneListenerCount(), 0u);
}

TEST_F(LocalizationTest, ResetKeepsHubListenersAndDropsSceneListeners)
{
    PreparePopups(); // the pop-ups link their captions by hand

    // A label on a canvas of the hub, and one of a scene.
    GameObject* hubCanvas = GameObject::Create("HubCanvas", hub->transform());
    RectTransform::Get(hubCanvas);
    hubCanvas->AddComponent<Canvas>();
    LocalizedText* hubLabel = Label<LocalizedText>("vesk_logout", hubCanvas->transform());
    LocalizedTextSimple* sceneLabel = Label<LocalizedTextSimple>("vesk_exit", SceneCanvas()->transform());
    Frame();
    const std::size_t hubListeners = localization->hubListenerCount();
    EXPECT_EQ(hubListeners, 6u) << "three question captions, two notice captions and the hub label";

    LoadPackagedLocalization(); // the loading scene's first pass
    EXPECT_EQ(localization->hubListenerCount(), hubListeners);
    EXPECT_EQ(LabelText(hubLabel), "Sign out");
    EXPECT_EQ(LabelText(sceneLabel), "") << "registered before the reset: dropped";
    EXPECT_EQ(LabelText(question->buttonAccept.get()), "OK");
    EXPECT_EQ(LabelText(question->buttonCancel.get()), "Cancel");
    EXPECT_EQ(LabelText(question->title.get()), "Please confirm");
    EXPECT_EQ(LabelText(notice->title.get()), "Notice");

    // Every later publication still reaches them, through further resets.
    localization->InitializeLocalizationManager();
    // Written straight into the dictionary, which tells no label; the new text goes out with the
    // PopulateLocalization call.
    localization->localizedText["vesk_accept"] = "Accept";
    localization->PopulateLocalization();
    EXPECT_EQ(LabelText(question->buttonAccept.get()), "Accept");
    EXPECT_EQ(LabelText(notice->buttonAccept.get()), "Accept");
}

TEST_F(LocalizationTest, TokensRemoveTheirListener)
{
    int scene = 0, hubSide = 0;
    Subscription a = localization->SetLocalizationUpdateAction([&] { ++scene; });
    Subscription b = localization->SetHubLocalizationUpdateAction([&] { ++hubSide; });
    // Both listeners run here, giving 1 and 1. After `a` is removed the second publication reaches
    // only `b`, so the totals end at 1 and 2.
    localization->PopulateLocalization();
    localization->RemoveListener(a);
    localization->RemoveListener(a); // a spent token is ignored
    {
        // The token dies at the closing brace and takes its listener along. Had the listener
        // stayed, the next publication would have raised `scene` to 101.
        Subscription dropped = localization->SetLocalizationUpdateAction([&] { scene += 100; });
    }
    localization->PopulateLocalization();
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(hubSide, 2);
}

} // namespace
