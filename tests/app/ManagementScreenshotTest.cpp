/*
 * Drives the server list of one client from login to a finished move and checks each step on the
 * labels, in the device's database or by asking the server. Two configurations are seeded on the
 * server and two on the device before the list opens, so that it has rows of both kinds to
 * download, upload and move. The helpers find rows and controls by their text or path, click them
 * at their centre, and run frames until the online work has ended. Later steps build on earlier
 * ones: the row counts, record counts and names expected near the end depend on every download,
 * upload and move before them.
 */
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/LayoutRecord.h"
#include "services/database/DatabaseManager.h"
#include "services/database/DataService.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/look/WindowStyle.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopup.h"
#include "services/online/OnlineManager.h"
#include "services/session/SessionManager.h"
#include "tests/app/RealWindowTest.h"
#include "tests/support/ReferenceServer.h"
#include "windows/configuration/ProyectoFilter.h"
#include "windows/configuration/ZonaFilter.h"
#include "windows/edit/Ticket.h"
#include "windows/management/TicketContentOnline.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The Server tab's road in the real window on a private X server at
// 1280 x 720: log in, open zone, client and the tab, download, upload and
// move configurations on the reference server, all through the pointer.
class ManagementScreenshotTest : public RealWindowTest {
protected:
    // Frames until nothing waits any more (the waiting panel is down).
    void Settle()
    {
        // Gives up after 300 rounds of 0.05 s, about 15 s of running. The counter is checked again
        // after a further 0.3 s, so a wait that begins in those last frames is noticed too.
        for (int i = 0; i < 300 && Managers::instance->loader->waitPanelCounter > 0; ++i)
            Run(0.05f);
        Run(0.3f);
        ASSERT_EQ(Managers::instance->loader->waitPanelCounter, 0);
    }
    // Takes null on purpose: the lookups below return null when nothing matches, and the failure
    // is then reported here instead of crashing the test.
    void Click(GameObject* go)
    {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << go->name;
        ClickAt(CentreOf(go));
    }
    // Matches the shown folder name exactly and passes over inactive folders, so a folder of the
    // same name in a hidden window is not picked.
    template <class Folder>
    GameObject* FolderRow(const std::string& name)
    {
        for (Folder* f : FindObjectsOfType<Folder>())
            if (f->gameObject()->activeInHierarchy() && f->folderName->text() == name)
                return f->gameObject();
        return nullptr;
    }
    // The path is relative to WindowCanvas, with object names joined by slashes.
    static GameObject* Find(const std::string& path)
    {
        Transform* t = FindGameObject("WindowCanvas")->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    static inline const std::string kPanel = "WindowConfiguration/Body/Tabs/WindowManagement";
    TicketContentOnline* List() { return FindObjectOfType<TicketContentOnline>(); }
    // Rows that are inactive or already marked for destruction are left out, because they can
    // still be children of the list after it has been refilled. The result keeps the order of the
    // children, which the comparison of names after the move relies on.
    std::vector<Ticket*> Rows()
    {
        std::vector<Ticket*> rows;
        Transform* t = List()->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (GameObject* row = t->GetChild(i)->gameObject(); row->activeSelf() && !row->destroyRequested())
                rows.push_back(row->GetComponent<Ticket>());
        return rows;
    }
    Ticket* Row(const std::string& name)
    {
        for (Ticket* row : Rows())
            if (row->ticketNameReference->text() == name)
                return row;
        return nullptr;
    }
    // Accepts a null row, so a Row lookup that finds nothing can be passed straight on to Click.
    static GameObject* Part(Ticket* row, const std::string& name)
    {
        Transform* t = row ? row->transform()->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // Opens the dropdown with a click, then looks for the list object that appears. Options are
    // recognised by the end of their object name: "Norte" matches a name ending in ": Norte",
    // whatever stands before the colon.
    void Pick(const std::string& dropdown, const std::string& option)
    {
        Click(Find(kPanel + "/Filters/" + dropdown));
        GameObject* list = FindGameObject("Dropdown List");
        ASSERT_NE(list, nullptr);
        for (Toggle* item : list->GetComponentsInChildren<Toggle>(false))
            if (item->gameObject()->name.ends_with(": " + option)) {
                Click(item->gameObject());
                return;
            }
        FAIL() << "no option " << option;
    }

    // Ink pixels of a label inside its rectangle (dark ink, or light on chrome).
    static int Ink(const Texture& frame, GameObject* label, bool dark)
    {
        // Corners 0 and 2 are opposite ones, and the range between them is clamped to the frame so
        // that a label partly off screen reads no pixel outside it. All three channels must pass:
        // (100, 100, 100) counts as dark ink, (100, 100, 200) does not.
        Vector3 c[4];
        RectTransform::Of(label)->GetWorldCorners(c);
        int count = 0;
        for (int y = std::max(0, int(c[0].y)); y < std::min(frame.Height(), int(c[2].y)); ++y)
            for (int x = std::max(0, int(c[0].x)); x < std::min(frame.Width(), int(c[2].x)); ++x) {
                auto p = Pixel(frame, Vector2(float(x), float(y)));
                count += dark ? (p[0] < 110 && p[1] < 110 && p[2] < 110) : (p[0] > 235 && p[1] > 235 && p[2] > 235);
            }
        return count;
    }

    // Serves both as the seeded content and as the expected bytes after the download.
    // StoreOnDevice uses a width of 70 instead of 50, so the two layouts can be told apart.
    static std::vector<std::uint8_t> LayoutOnServer()
    {
        SaveData layout;
        layout.mapWidth = 50;
        layout.mapHeight = 40;
        return SerializeSaveData(layout);
    }
    // The program's own REST client, as another device would use it.
    Configuracion SeedOnServer(const std::string& nombre, int project)
    {
        Configuracion c;
        c.id = -1;
        c.user_id = ReferenceServer::EDITOR_ID;
        c.uuid = Managers::instance->database->GenerateNewUUID();
        c.nombre = nombre;
        c.binario_escena = LayoutOnServer();
        c.SetNombre_Escena();
        std::optional<Configuracion> stored;
        Managers::instance->online->UploadConfiguration(c, project, SessionManager::session.token,
            [&stored](const OnlineResult<Configuracion>& r) {
                if (const auto* ok = std::get_if<Configuracion>(&r))
                    stored = *ok;
            });
        for (int i = 0; i < 100 && !stored; ++i)
            Run(0.05f);
        EXPECT_TRUE(stored) << "seeding " << nombre;
        return stored.value_or(c);
    }
    // The separate done flag ends the wait for an empty list or an error as well, since neither
    // adds an id. Both therefore come back as an empty vector. The ids are read only after
    // checking in turn that the call succeeded, that it returned a value and that this value holds
    // data.
    std::vector<int> ServerIds(int project)
    {
        std::vector<int> ids;
        bool done = false;
        Managers::instance->online->GetFilteredConfigurations(project, SessionManager::session.token,
            [&](const OnlineResult<std::optional<Configuraciones>>& r) {
                done = true;
                if (const auto* ok = std::get_if<std::optional<Configuraciones>>(&r); ok && *ok && (*ok)->data)
                    for (const Configuracion& c : *(*ok)->data)
                        ids.push_back(c.id);
            });
        for (int i = 0; i < 100 && !done; ++i)
            Run(0.05f);
        return ids;
    }
    // Writes straight to the device's database without contacting the server. The configuration is
    // created before its link to the project, because the link takes c.local_id, which is not set
    // in this function.
    Configuracion StoreOnDevice(const std::string& nombre, int project)
    {
        DataService& d = *Managers::instance->database->dataservice;
        Configuracion c;
        c.id = -1;
        c.version = -1;
        c.asignado = 1;
        c.user_id = ReferenceServer::EDITOR_ID;
        c.uuid = Managers::instance->database->GenerateNewUUID();
        c.nombre = nombre;
        SaveData layout;
        layout.mapWidth = 70;
        c.binario_escena = SerializeSaveData(layout);
        d.CreateConfiguracion(c);
        Configuracion_Proyecto link;
        link.local_id = c.local_id;
        link.proyecto_id = project;
        d.CreateConfiguracion_Proyecto(link);
        return c;
    }
};

// Login comes first because seeding uses the session token, and all four configurations exist
// before the tab is opened.
TEST_F(ManagementScreenshotTest, TheServerTabDownloadsUploadsAndMovesThroughThePointer)
{
    Start();
    LogIn(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    Settle();
    ASSERT_TRUE(SessionManager::session.isLogged);
    const Configuracion hallA = SeedOnServer("Hall A", 11);
    const Configuracion hallB = SeedOnServer("Hall B", 11);
    const Configuracion hallC = StoreOnDevice("Hall C", 11);
    const Configuracion hallD = StoreOnDevice("Hall D", 11);
    DataService& d = *Managers::instance->database->dataservice;

    Click(FolderRow<ZonaFilter>("Norte"));
    Run(0.5f);
    Click(FolderRow<ProyectoFilter>("Cliente Once"));
    Settle();
    Click(Find("WindowConfiguration/Body/Tabs/TabBar/TabManagement"));
    Settle();
    // Two rows come from the server and two from the device.
    ASSERT_EQ(Rows().size(), 4u);

    {
        // The list with its version labels drawn.
        Texture frame = backend->ReadFrame();
        for (Ticket* row : Rows()) {
            SCOPED_TRACE(row->ticketNameReference->text());
            EXPECT_GT(Ink(frame, row->ticketNameReference->gameObject(), true), 20);
            // A version label showing only a dash has very little ink, so one dark pixel is enough
            // for it; a real version needs more than ten.
            for (Text* version : {row->ticketLocalVersionReference.get(), row->ticketOnlineVersionReference.get()})
                EXPECT_GT(Ink(frame, version->gameObject(), true), version->text() == "-" ? 0 : 10) << version->text();
        }
        EXPECT_EQ(Row("Hall A")->ticketOnlineVersionReference->text(), "v001");
        std::string error;
        EXPECT_TRUE(backend->WriteScreenshot((data / "server-tab.png").string(), error)) << error;
    }

    // Download, then again over the copy it made (the question is accepted).
    Click(Part(Row("Hall A"), "DownloadButton"));
    Settle();
    // Looked up by the server's id, which shows that the downloaded copy is tied to the
    // configuration it came from.
    std::optional<Configuracion> copy = d.GetConfiguracionById(hallA.id);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->binario_escena, std::optional(LayoutOnServer()));
    EXPECT_EQ(Row("Hall A")->ticketLocalVersionReference->text(), "v001");
    Click(Part(Row("Hall A"), "DownloadButton"));
    Run(1.0f);
    WindowPopup* question = Managers::instance->messages->windowPopupReference.get();
    ASSERT_TRUE(question->gameObject()->activeInHierarchy());
    // The expected text is built from message 8 with the row's name put in, so the question must
    // also name the right configuration.
    EXPECT_EQ(question->confirmationMessageReference->text(),
              MessageManager::FormatConfigurationName(Managers::instance->messages->GetMessage(8), "Hall A"));
    Click(question->transform()->Find("Panel/Buttons/ButtonAccept")->gameObject());
    Settle();
    // Hall C, Hall D and one Hall A make three; a second copy would make four.
    EXPECT_EQ(d.GetConfiguracion().size(), 3u); // still one copy of Hall A

    // Upload the device's own.
    Click(Part(Row("Hall C"), "UploadButton"));
    Settle();
    // The id is taken from the row, since hallC was recorded before the upload and still holds -1.
    // The equal local_id then shows that the existing record was updated and no new one added.
    std::optional<Configuracion> uploaded = d.GetConfiguracionById(Row("Hall C")->TicketConfiguration()->id);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->local_id, hallC.local_id);
    EXPECT_EQ(uploaded->version, 1);

    // Check two rows, choose zone and client, Move.
    Click(Part(Row("Hall B"), "Check"));
    Click(Part(Row("Hall D"), "Check"));
    Pick("DropdownZona", "Norte");
    Pick("DropdownCliente", "Cliente Doce");
    Click(Find(kPanel + "/Filters/ReassignButton"));
    Settle();
    std::vector<std::string> names;
    for (Ticket* row : Rows())
        names.push_back(row->ticketNameReference->text());
    // The list still shows the first client, so just the two rows that were not checked remain.
    EXPECT_EQ(names, (std::vector<std::string> {"Hall A", "Hall C"}));
    // Hall D is checked through its project link on the device, found by local_id because it was
    // never uploaded. Hall B is checked by asking the server again, not by trusting the list.
    EXPECT_EQ(d.GetConfiguracion_ProyectoById(hallD.local_id, -1), 12);
    const std::vector<int> moved = ServerIds(12);
    EXPECT_NE(std::find(moved.begin(), moved.end(), hallB.id), moved.end());
    {
        std::string error;
        EXPECT_TRUE(backend->WriteScreenshot((data / "server-tab-after.png").string(), error)) << error;
    }

    // The edit tab: "New configuration" whole, the selected tab legible.
    Click(Find("WindowConfiguration/Body/Tabs/TabBar/TabEdit"));
    Settle();
    // A new frame is needed, as the earlier one shows the other tab.
    Texture frame = backend->ReadFrame();
    Text* add = WindowStyle::CaptionOf(FindGameObject("AddButton"));
    EXPECT_EQ(add->text(), "New configuration");
    EXPECT_EQ(add->layout().lines().size(), 1u);
    EXPECT_FALSE(add->layout().truncated());
    // These captions are light on a dark ground, so bright pixels are counted here.
    EXPECT_GT(Ink(frame, add->gameObject(), false), 40);
    for (const char* tab : {"TabEdit", "TabManagement", "TabCustomLines"}) {
        SCOPED_TRACE(tab);
        Text* caption = WindowStyle::CaptionOf(Find(std::string("WindowConfiguration/Body/Tabs/TabBar/") + tab));
        // Exactly the selected tab may be bold: the comparison fails both for a plain TabEdit and
        // for a bold neighbour.
        EXPECT_EQ(caption->fontStyle == FontStyle::BOLD, std::string(tab) == "TabEdit");
        EXPECT_FALSE(caption->layout().truncated());
        EXPECT_EQ(caption->layout().lines().size(), 1u);
        // Half a pixel of slack allows for rounding in the text layout.
        EXPECT_LE(caption->layout().textWidth(), RectTransform::Of(caption->gameObject())->laidOutRect().width + 0.5f);
        EXPECT_GT(Ink(frame, caption->gameObject(), false), 20);
    }
    std::string error;
    EXPECT_TRUE(backend->WriteScreenshot((data / "edit-tab-after-server.png").string(), error)) << error;
    // The pictures are copied out only when the variable is set and not empty. The folder it names
    // must already exist, since copy_file does not create it; pictures from an earlier run are
    // overwritten.
    if (const char* keep = std::getenv("VESK_KEEP_SCREENSHOTS"); keep && *keep)
        for (const char* shot : {"server-tab.png", "server-tab-after.png", "edit-tab-after-server.png"})
            fs::copy_file(data / shot, fs::path(keep) / shot, fs::copy_options::overwrite_existing);
}

} // namespace
