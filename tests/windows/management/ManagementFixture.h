/*
 * Puts simulated pointer and key input into the whole window scene and compares what the panel
 * shows with what the database and the server hold. Frames advance through Step, which also
 * samples the pop-ups; the waiting helpers loop over it until a predicate holds. A scene test logs
 * in, puts records on the device or the server, opens the tab, acts through the hands and settles
 * before it asserts. Requests leave through a proxy in front of the server, where a test can
 * refuse or count them. The panel accessors look their objects up at the moment of the call, so
 * they need the scene to be built.
 */
#pragma once

#include "engine/core/Culture.h"
#include "engine/scene/Find.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/text/Utf8.h"
#include "engine/io/Json.h"
#include "services/LayoutRecord.h"
#include "services/online/RecordJson.h"
#include "services/database/SQLiteConnection.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"
#include "tests/support/ServerFixture.h"
#include "tests/windows/UserHands.h"
#include "tests/windows/management/FaultProxy.h"
#include "windows/configuration/ProyectoFilter.h"
#include "windows/configuration/ZonaFilter.h"
#include "windows/edit/Ticket.h"
#include "windows/management/FiltersOnlineDropdown.h"
#include "windows/management/FiltersOnlineToggle.h"
#include "windows/management/TicketActionsOnline.h"
#include "windows/management/TicketContentOnline.h"
#include "windows/management/WindowManagement.h"
#include "windows/scenes/WindowsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The editor's window scene against a reference server of its own, on a
// real database file: the user logs in through the login window as editor
// (linked to clients 11 "Cliente Once" and 12 "Cliente Doce" of zone 1
// "Norte", and 21 of zone 2 "Sur"), opens zone and client and the Server
// tab, all through the pointer and the keys. Every frame notes the notices
// and questions that appear, so a test can tell how often each showed.
class ManagementTest : public EngineTest {
protected:
    // Default client of the seeding helpers and of OpenServerTab; kOtherClient holds records that
    // must stay out of that list, or receives a move.
    static constexpr int kClient = 11;
    static constexpr int kOtherClient = 12;
    // The path is relative to "WindowCanvas", as Part resolves it; paths of the tab's parts are
    // made by appending to it.
    static inline const std::string kPanel = "WindowConfiguration/Body/Tabs/WindowManagement";

    void SetUp() override
    {
        EngineTest::SetUp();
        // Static state outlives the objects of a test, so it is cleared before the new hub is
        // built and again in TearDown.
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        Managers::isViewer = false;
        Screen::SetSize(1920, 1080);
        // Names are ordered as a Spanish device orders them.
        auto culture = std::make_shared<Culture>();
        culture->SetCollationLocale("es");
        Culture::SetCurrent(culture);
        // Server, proxy and hub are built in this order because the proxy needs the server's
        // address and the hub needs the proxy's.
        server = std::make_unique<ReferenceServer>();
        proxy = std::make_unique<FaultProxy>(server->BaseUrl());
        hub = std::make_unique<SessionHub>(proxy->BaseUrl(), data.path());
        // Without a record for this language the localisation is left as it was, and set-up goes
        // on.
        if (auto document = hub->data().GetLocalizationByLanguageId(2))
            hub->managers->localization->LoadLocalizedTextFromDatabase(document->loc_json);
        Run(1.5f); // the pop-ups are prepared
    }

    // The hub goes before the proxy it sends its requests to. The server is not reset here: it is
    // destroyed with the fixture object, after the proxy that forwards to it.
    void TearDown() override
    {
        EngineTest::TearDown();
        hub.reset();
        proxy.reset();
        Culture::Reset();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
    }

    // ---- frames ----

    // One frame of kDt with a little real time, so loopback answers come.
    void Step()
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        // Sampled after each frame, because a pop-up that came and went between two samples would
        // leave no entry.
        Watch();
    }
    // The seconds are scene time, not real time: about seconds / kDt frames are run, and none for
    // zero or less.
    void Run(float seconds)
    {
        for (float t = 0; t < seconds; t += kDt)
            Step();
    }
    // The predicate is asked before the first frame, so a condition that already holds costs
    // nothing. The cap is measured in real time because answers arrive in real time; it is looked
    // at between frames, so one slow frame can overrun it.
    template <class Pred>
    bool Until(Pred done, std::chrono::milliseconds cap = std::chrono::seconds(15))
    {
        const auto end = std::chrono::steady_clock::now() + cap;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Step();
        }
        return true;
    }
    // Until the waiting panel is down and nothing of the tab waits for an
    // answer, then a few frames more (a late second answer would show).
    void Settle()
    {
        // A failed ASSERT in a helper returns from that helper alone; the calling test goes on
        // with its next line.
        ASSERT_TRUE(Until([&] { return Quiet(); })) << "the tab did not settle";
        for (int i = 0; i < 5; ++i)
            Step();
        // Waits a second time, since the frames in between may have started new work after the
        // first quiet moment.
        ASSERT_TRUE(Until([&] { return Quiet(); })) << "the tab did not settle";
        // Every raise of the waiting panel was lowered, none twice.
        ASSERT_EQ(hub->managers->loader->waitPanelRaises, hub->managers->loader->waitPanelLowers);
    }
    // Work can be pending in three places: the counted waiting panel, the transaction flags of
    // window and list, and a flag on a single row. Settle is only as reliable as this list, so a
    // new kind of pending work has to be added here.
    bool Quiet()
    {
        // window() and list() dereference the panel, so the scene must be built before this is
        // asked.
        if (PanelCount() != 0 || window()->onlineTransactionActive || list()->onlineTransactionActive)
            return false;
        for (TicketActionsOnline* row : FindObjectsOfType<TicketActionsOnline>())
            if (row->onlineTransactionActive)
                return false;
        return true;
    }
    int PanelCount() { return hub->managers->loader->waitPanelCounter; }

    // ---- the user ----

    UserHands hands {[this] { Step(); }};

    // Must come before Seed, OnServer and the other server helpers too, because they send the
    // token of the session that this login opens.
    void LogIn()
    {
        BuildWindowsScene();
        Step();
        hands.Click(FindGameObject("InputUser"));
        hands.Type(ReferenceServer::EDITOR_EMAIL);
        hands.Click(FindGameObject("InputPassword"));
        hands.Type(ReferenceServer::EDITOR_PASSWORD);
        hands.Click(FindGameObject("ButtonLogin"));
        // Both conditions are needed: the folders may be visible while the waiting panel is still
        // up.
        ASSERT_TRUE(Until([&] { return Shown("WindowConfiguration/Body/ZoneFolders") && PanelCount() == 0; }))
            << "the login did not reach the zone folders";
        Run(0.3f);
    }
    // Zone "Norte", client `client`, then the Server tab; waits for its list.
    void OpenServerTab(int client = kClient)
    {
        // The zone is fixed, so only its clients 11 and 12 can be opened this way; client 21 lies
        // in "Sur".
        ClickFolder<ZonaFilter>("Norte");
        ClickFolder<ProyectoFilter>(ClientName(client));
        ClickTab("WindowConfiguration/Body/Tabs/TabBar/TabManagement");
        Settle();
    }
    void ClickTab(const std::string& path)
    {
        ASSERT_TRUE(Until([&] { return PanelCount() == 0; })) << "the waiting panel stays up";
        hands.Click(Part(path));
        Run(0.2f);
    }
    // Works for zone and client rows alike, as both types offer gameObject() and folderName. The
    // name must match exactly, and the first active match is clicked.
    template <class Folder>
    void ClickFolder(const std::string& name)
    {
        for (Folder* row : FindObjectsOfType<Folder>())
            if (row->gameObject()->activeInHierarchy() && row->folderName->text() == name) {
                hands.Click(row->gameObject());
                Run(0.3f);
                return;
            }
        // Reached only without a match. The failure text lists the folders found and marks the
        // inactive ones "hidden", which tells a wrong name from a folder that is not open.
        std::string seen;
        for (Folder* row : FindObjectsOfType<Folder>())
            seen += "[" + row->folderName->text() + (row->gameObject()->activeInHierarchy() ? "" : " hidden") + "]";
        FAIL() << "no folder " << name << " among " << seen;
    }
    // Any id other than 11 and 12 is taken for client 21.
    static std::string ClientName(int client)
    {
        return client == 11 ? "Cliente Once" : client == 12 ? "Cliente Doce" : "Cliente Veintiuno";
    }
    void ShowNotAssigned()
    {
        hands.Click(Part(kPanel + "/Selectors/TabNotAssigned"));
        Settle();
    }
    void ShowCurrentClient()
    {
        hands.Click(Part(kPanel + "/Selectors/TabCurrentClient"));
        Settle();
    }

    // ---- pop-ups ----

    WindowPopupInfo* notice() { return hub->managers->messages->windowPopupInfoReference.get(); }
    WindowPopup* question() { return hub->managers->messages->windowPopupReference.get(); }
    // The pop-up object exists while hidden, and Watch even reads its text then, so visibility is
    // taken from the hierarchy and not from the pointer.
    bool NoticeShown() { return notice()->gameObject()->activeInHierarchy(); }
    bool QuestionShown() { return question()->gameObject()->activeInHierarchy(); }
    std::string Message(int code) { return hub->managers->messages->GetMessage(code); }
    // Builds the expected text with MessageManager's own formatter, so a test need not know how
    // the name is placed in the message.
    std::string MessageFor(int code, const std::string& name)
    {
        return MessageManager::FormatConfigurationName(Message(code), name);
    }
    // The notice must already be up, unlike in Answer, which waits for its question. Work that the
    // click sets off may still be running on return, so a test that depends on it calls Settle
    // afterwards.
    void AcceptNotice()
    {
        ASSERT_TRUE(NoticeShown());
        hands.Click(notice()->transform()->Find("Panel/Buttons/ButtonAccept")->gameObject());
        Run(0.2f);
    }
    void Answer(bool accept)
    {
        ASSERT_TRUE(Until([&] { return QuestionShown(); })) << "no question";
        hands.Click(question()->transform()->Find(accept ? "Panel/Buttons/ButtonAccept" : "Panel/Buttons/ButtonCancel")->gameObject());
        Run(0.2f);
    }
    // Every notice and question text that appeared, in order (one entry per showing).
    std::vector<std::string> notices;
    std::vector<std::string> questions;
    // Reads both pop-ups whether shown or not, so Step may run only while the hub exists.
    void Watch()
    {
        Observe(NoticeShown(), notice()->confirmationMessageReference->text(), _noticeSeen, notices);
        Observe(QuestionShown(), question()->confirmationMessageReference->text(), _questionSeen, questions);
    }
    // Counts exact matches since the start of the test, login included, because the fixture does
    // not clear the lists in between.
    int Count(const std::vector<std::string>& seen, const std::string& text)
    {
        return static_cast<int>(std::count(seen.begin(), seen.end(), text));
    }

    // ---- the panel ----

    static GameObject* Part(const std::string& path)
    {
        // A missing canvas and an unmatched path both give null. Shown turns that into false,
        // while accessors such as window() dereference the result and so require the part to
        // exist.
        GameObject* canvas = FindGameObject("WindowCanvas");
        Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static bool Shown(const std::string& path)
    {
        GameObject* go = Part(path);
        return go && go->activeInHierarchy();
    }
    WindowManagement* window() { return Part(kPanel)->GetComponent<WindowManagement>(); }
    TicketContentOnline* list() { return window()->ticketContentOnlineReference.get(); }
    FiltersOnlineToggle* checks() { return list()->filtersOnlineToggle.get(); }
    FiltersOnlineDropdown* filters() { return list()->filtersOnlineDropdown.get(); }
    GameObject* TryAgain() { return window()->buttonTryAgain.get(); }
    GameObject* SelectAll() { return Part(kPanel + "/Filters/SelectAll"); }
    Toggle* SelectAllToggle() { return SelectAll()->GetComponent<Toggle>(); }
    GameObject* MoveButton() { return Part(kPanel + "/Filters/ReassignButton"); }

    // Rows come in child order, the order the tests compare with the expected sorting.
    std::vector<Ticket*> Rows()
    {
        std::vector<Ticket*> rows;
        Transform* t = list()->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            GameObject* row = t->GetChild(i)->gameObject();
            // A row marked for destruction can still be a child of the list, so rows left from an
            // earlier filling are skipped along with inactive ones.
            if (row->activeSelf() && !row->destroyRequested())
                rows.push_back(row->GetComponent<Ticket>());
        }
        return rows;
    }
    static std::string Label(Text* label) { return label->text(); }
    // One row as the user sees it, held by value so that it stays valid after the row object is
    // gone. {"beta", "v003", "v005", true, true} is a row with device version 3, server version 5
    // and both buttons usable; "-" stands for no version.
    struct Shape {
        std::string name;
        std::string local;
        std::string server;
        bool upload = false;
        bool download = false;
        bool operator==(const Shape&) const = default;
        // GoogleTest finds this by argument-dependent lookup and prints readable rows in place of
        // raw bytes when a comparison fails.
        friend void PrintTo(const Shape& s, std::ostream* os)
        {
            *os << "{" << s.name << ", " << s.local << ", " << s.server << (s.upload ? ", up" : "")
                << (s.download ? ", down" : "") << "}";
        }
    };
    std::vector<Shape> Table()
    {
        std::vector<Shape> shapes;
        for (Ticket* row : Rows()) {
            Shape s {Label(row->ticketNameReference.get()), Label(row->ticketLocalVersionReference.get()),
                     Label(row->ticketOnlineVersionReference.get())};
            // A row without the button keeps false, so an absent button and an unusable one give
            // the same Shape.
            if (row->onlineUploadButton)
                s.upload = row->onlineUploadButton->IsInteractable();
            if (row->onlineDownloadButton)
                s.download = row->onlineDownloadButton->IsInteractable();
            shapes.push_back(s);
        }
        return shapes;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (Ticket* row : Rows())
            names.push_back(Label(row->ticketNameReference.get()));
        return names;
    }
    // With equal names the upper row is returned; a lower one has to be taken from Rows() by
    // index. A missing row adds a non-fatal failure and gives null, so callers assert on the
    // pointer before using it.
    Ticket* Row(const std::string& name)
    {
        for (Ticket* row : Rows())
            if (Label(row->ticketNameReference.get()) == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // Passes a null row on as a null part, and gives null as well when the row has no child of
    // that name.
    static GameObject* RowPart(Ticket* row, const std::string& name)
    {
        Transform* t = row ? row->transform()->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // Turns the wheel over the list until `part` of a row is under the pointer.
    void Reveal(GameObject* part)
    {
        GameObject* listArea = Part(kPanel + "/List");
        // At most 60 passes of two frames. Running out of passes is not reported here; the click
        // that follows would then miss its part.
        for (int i = 0; i < 60; ++i) {
            const Vector2 p = UserHands::CentreOf(part);
            // A position alone proves nothing, since a row scrolled out of view still has a
            // centre. The part counts as reachable only if the raycast hits it or one of its
            // children.
            GameObject* hit = EventSystem::RaycastUI(p);
            if (hit && (hit == part || hit->transform()->IsChildOf(part->transform())))
                return;
            const Vector2 centre = UserHands::CentreOf(listArea);
            Input::feed().pointer = centre;
            // Scrolls towards the part: with the list's centre at y 500, a part at y 200 gives -1
            // and a part at y 800 gives +1.
            Input::feed().scroll = Vector2(0.0f, p.y < centre.y ? -1.0f : 1.0f);
            Step();
            // The wheel goes back to zero after one frame, so each pass is a single notch and the
            // position is measured again before the next.
            Input::feed().scroll = Vector2(0.0f);
            Step();
        }
    }
    // Does not settle, because the button may raise a question first; the test decides whether to
    // answer or to wait.
    void ClickRowButton(const std::string& name, const std::string& button)
    {
        Ticket* row = Row(name);
        ASSERT_NE(row, nullptr);
        Reveal(RowPart(row, button));
        hands.Click(RowPart(row, button));
        Run(0.2f);
    }
    // A click flips the check, so a second call for the same row unchecks it.
    void CheckRow(const std::string& name)
    {
        Ticket* row = Row(name);
        ASSERT_NE(row, nullptr);
        Reveal(RowPart(row, "Check"));
        hands.Click(RowPart(row, "Check"));
    }
    // Opens a dropdown and picks the option with this text.
    void Pick(const std::string& dropdownPath, const std::string& option)
    {
        hands.Click(Part(dropdownPath));
        // The open list is found by its object name in the whole scene, so no other dropdown may
        // be open at this time.
        GameObject* list = FindGameObject("Dropdown List");
        ASSERT_NE(list, nullptr) << dropdownPath << " did not open";
        // An item's object name ends in ": " and the option's text. Looking for ": Norte" instead
        // of "Norte" avoids matching a longer option that merely ends in the same word.
        for (Toggle* item : list->GetComponentsInChildren<Toggle>(false))
            if (item->gameObject()->name.ends_with(": " + option)) {
                hands.Click(item->gameObject());
                Run(0.2f);
                return;
            }
        FAIL() << "no option " << option;
    }
    // Reads the options from the component without opening it, so it also works while the dropdown
    // is not interactable. A leading caption such as "Zone" is included.
    std::vector<std::string> Options(const std::string& dropdownPath)
    {
        std::vector<std::string> texts;
        for (const auto& o : Part(dropdownPath)->GetComponent<Dropdown>()->options())
            texts.push_back(o.text);
        return texts;
    }

    // ---- data ----

    DataService& local() { return hub->data(); }
    SQLiteConnection& db() { return hub->db(); }
    // -1 stands for no value, which a COUNT can never give.
    std::int64_t Scalar(const std::string& sql) { return db().ExecuteScalar(sql).value_or(-1); }

    // A layout record; `width` tells records apart.
    static std::vector<std::uint8_t> LayoutBytes(int width = 40)
    {
        SaveData save;
        save.blockLength = 60;
        // The default widths differ by origin: 40 for an upload, 2 for a device-only record and 3
        // for a device copy. Bytes read back therefore show which side they came from.
        save.mapWidth = width;
        save.mapHeight = 30;
        return SerializeSaveData(save);
    }
    static std::vector<std::uint8_t> PictureBytes()
    {
        // A 1 x 1 PNG.
        static const std::uint8_t png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
                                           0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06,
                                           0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44,
                                           0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00,
                                           0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
                                           0x44, 0xAE, 0x42, 0x60, 0x82};
        return {std::begin(png), std::end(png)};
    }

    // A configuration put on the server through the REST client, as another
    // device would; returns the server's record (id, version).
    // Uploading `times` times gives server version `times`.
    Configuracion Seed(const std::string& nombre, int project = kClient,
                       std::optional<std::vector<std::uint8_t>> layout = LayoutBytes(),
                       std::optional<std::vector<std::uint8_t>> picture = std::nullopt, int times = 1)
    {
        // All rounds share one uuid, which makes them versions of one configuration instead of
        // separate ones. With `times` at 0 nothing is sent and an empty record is returned.
        const std::string uuid = hub->managers->database->GenerateNewUUID();
        Configuracion stored;
        for (int i = 0; i < times; ++i)
            stored = Upload(uuid, nombre, project, layout, picture);
        return stored;
    }
    Configuracion Upload(const std::string& uuid, const std::string& nombre, int project,
                         std::optional<std::vector<std::uint8_t>> layout,
                         std::optional<std::vector<std::uint8_t>> picture)
    {
        Configuracion c;
        // The id is -1 in each round, even when the server already holds the record, so the uuid
        // is what identifies it.
        c.id = -1;
        c.user_id = ReferenceServer::EDITOR_ID;
        c.uuid = uuid;
        c.nombre = nombre;
        c.descripcion = "about " + nombre;
        c.binario_escena = std::move(layout);
        c.binario_imagen = std::move(picture);
        c.SetNombre_Escena();
        c.SetNombre_Imagen();
        ResultSlot<Configuracion> slot;
        // Goes through the proxy like the requests of the program, so it adds to the hit counts
        // and meets any refusal in force.
        hub->managers->online->UploadConfiguration(c, project, SessionManager::session.token, slot.Action());
        EXPECT_TRUE(Until([&] { return slot.arrived(); }));
        // The result may be read only after it has arrived without an error. Otherwise the unsent
        // record is returned, recognisable by its id of -1.
        if (!slot.arrived() || slot.failed()) {
            ADD_FAILURE() << "seeding " << nombre << " failed";
            return c;
        }
        return slot.ok();
    }
    // A configuration only on this device, linked to `project` by its local key.
    Configuracion StoreLocal(const std::string& nombre, int project = kClient,
                             std::optional<std::vector<std::uint8_t>> layout = LayoutBytes(2),
                             std::optional<std::vector<std::uint8_t>> picture = std::nullopt)
    {
        Configuracion c;
        c.id = -1;
        // With id and version at -1 the record has no server counterpart, and the list shows "-"
        // for both versions.
        c.version = -1;
        // A project of 0 makes an unassigned configuration: the flag is 0 and no link row is
        // written below.
        c.asignado = project > 0 ? 1 : 0;
        c.user_id = ReferenceServer::EDITOR_ID;
        c.nombre = nombre;
        c.descripcion = "local " + nombre;
        c.uuid = hub->managers->database->GenerateNewUUID();
        c.binario_escena = std::move(layout);
        c.binario_imagen = std::move(picture);
        // Has to come before the link, which needs the local_id that the insert puts into the
        // record.
        local().CreateConfiguracion(c);
        if (project > 0) {
            Configuracion_Proyecto link;
            link.local_id = c.local_id;
            link.proyecto_id = project;
            local().CreateConfiguracion_Proyecto(link);
        }
        return c;
    }
    // The device's copy of server configuration `server` at `version`, as
    // an earlier download left it (the server's link comes with the sync).
    Configuracion StoreCopy(const Configuracion& server, int version, std::vector<std::uint8_t> layout = LayoutBytes(3))
    {
        Configuracion c = server;
        // Only the device key is cleared, so the insert makes a new row; id and uuid stay the
        // server's and tie the copy to its record. Seeded five times and copied at version 3,
        // "beta" shows as "v003" and "v005".
        c.local_id = 0;
        c.sincronizado = 1;
        c.asignado = 1;
        c.version = version;
        c.binario_escena = std::move(layout);
        local().CreateConfiguracion(c);
        return c;
    }
    // Queries the table itself, so it shows what was really written; an unknown key gives nullopt.
    std::optional<Configuracion> Stored(int localId)
    {
        return db().FindWithQuery<Configuracion>("SELECT * FROM configuracion WHERE Local_Id = ?", localId);
    }
    // The server's own answer for a configuration, read with the session's token.
    std::optional<Configuracion> OnServer(int id)
    {
        // nullopt can mean no answer, a failed request or no such record; only the missing answer
        // adds a test failure.
        ResultSlot<std::optional<Configuracion>> slot;
        hub->managers->online->GetConfigurationInfo(id, SessionManager::session.token, slot.Action());
        EXPECT_TRUE(Until([&] { return slot.arrived(); }));
        return slot.arrived() && !slot.failed() ? slot.ok() : std::nullopt;
    }
    std::vector<std::uint8_t> BytesOnServer(int id, bool picture = false)
    {
        ResultSlot<std::vector<std::uint8_t>> slot;
        // Both downloads fill the same kind of slot; a failed one gives an empty vector.
        if (picture)
            hub->managers->online->DownloadConfigurationImage(id, SessionManager::session.token, slot.Action());
        else
            hub->managers->online->DownloadConfiguration(id, SessionManager::session.token, slot.Action());
        EXPECT_TRUE(Until([&] { return slot.arrived(); }));
        return slot.arrived() && !slot.failed() ? slot.ok() : std::vector<std::uint8_t> {};
    }
    // Another device moves server configurations between clients.
    void MoveOnServer(const std::vector<std::int32_t>& ids, int from, int to)
    {
        // This request also passes through the proxy, so a test that counts assignments has to
        // include it.
        ResultSlot<std::optional<Configuracion>> slot;
        hub->managers->online->UploadReassignConfiguration(from, to, Json::Write(ProyectoAsignado(ids)),
                                                           SessionManager::session.token, slot.Action());
        ASSERT_TRUE(Until([&] { return slot.arrived(); }));
        ASSERT_FALSE(slot.failed()) << slot.error().ToString();
    }
    std::int64_t Links(const std::string& where) { return Scalar("SELECT COUNT(*) FROM configuracion_proyecto WHERE " + where); }
    // Ids the server lists for a client now.
    std::vector<int> ServerIds(int project)
    {
        ResultSlot<std::optional<Configuraciones>> slot;
        hub->managers->online->GetFilteredConfigurations(project, SessionManager::session.token, slot.Action());
        EXPECT_TRUE(Until([&] { return slot.arrived(); }));
        std::vector<int> ids;
        // The answer, the list in it and its data can each be absent, and in each case the result
        // is an empty vector.
        if (slot.arrived() && !slot.failed() && slot.ok() && slot.ok()->data)
            for (const Configuracion& c : *slot.ok()->data)
                ids.push_back(c.id);
        return ids;
    }

    // Declared before the hub, so the folder with the database file is removed only after the hub
    // is destroyed.
    TempFolder data;
    LogCapture log;
    std::unique_ptr<ReferenceServer> server;
    // Every request of the program passes through it.
    std::unique_ptr<FaultProxy> proxy;
    std::unique_ptr<SessionHub> hub;

private:
    // Turns per-frame samples into one entry per showing. The samples hidden, "A", "A", hidden,
    // "A", "B" give the entries "A", "A", "B".
    static void Observe(bool shown, const std::string& text, std::optional<std::string>& seen,
                        std::vector<std::string>& out)
    {
        if (!shown) {
            // Forgetting the text on hiding is what lets the same message count again when it is
            // shown a second time.
            seen.reset();
            return;
        }
        // A text that changes while the pop-up stays up counts as a new showing.
        if (!seen || *seen != text) {
            out.push_back(text);
            seen = text;
        }
    }
    // Empty while the pop-up is hidden, otherwise the text last noted.
    std::optional<std::string> _noticeSeen;
    std::optional<std::string> _questionSeen;
};
