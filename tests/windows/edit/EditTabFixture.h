/*
 * Builds the window scene on the edit tab over a real database and gives the tests short ways to
 * store configurations, read the list and reach the dialogs and pop-ups. A test normally stores
 * its configurations first and then calls OpenTab, because the list is filled while the tab opens.
 * Failures are injected with FailOn once the stored data is in place, since its triggers would
 * also stop the Store helpers. Results are then read from both sides: RowNames for what the list
 * shows, StoredNames and LinkCount for what the database holds.
 */
#pragma once

#include "engine/ui/InputField.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/Utf8.h"
#include "services/database/SQLiteConnection.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/edit/Ticket.h"
#include "windows/edit/TicketActions.h"
#include "windows/edit/TicketAdd.h"
#include "windows/edit/TicketContent.h"
#include "windows/edit/WindowEditConfiguration.h"
#include "windows/scenes/WindowsScene.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

// The editor's window scene reopened on the tab bar of client 30 (zone 3)
// with a session already open, the pop-ups prepared, on a real database.
class EditTabTest : public WindowsTest {
protected:
    // The client whose tab is opened. Client 31 lies in the same zone and serves as the other
    // owner, whose links must not bring rows into this list.
    static constexpr int kProject = 30;
    static inline const std::string kEdit = "WindowConfiguration/Body/Tabs/WindowEditConfiguration";

    void SetUp() override
    {
        WindowsTest::SetUp();
        PreparePopups();
        Mirror({MakeZona(3, "Norte")}, {MakeProyecto(kProject, 3, "Espumas Sur"), MakeProyecto(31, 3, "Otro")});
    }

    // Opens the window scene on the edit tab and waits for the list.
    void OpenTab()
    {
        // Session, zone and client are set before the scene is built, because the tab starts its
        // re-login as soon as it is shown.
        OpenSession();
        sessions().currentZone = MakeZona(3, "Norte");
        sessions().currentProject = MakeProyecto(kProject, 3, "Espumas Sur");
        BuildWindowsScene();
        // This frame lets the re-login start. Without it the wait could find the flag still false
        // and return before anything happened.
        Frame();
        WaitForList();
    }
    // The silent re-login goes to a closed loopback port: its refusal takes
    // real time, so frames are stepped until it came (at most 10 s).
    void WaitForList()
    {
        // The deadline turns an answer that never comes into a failed assertion instead of an
        // endless loop.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (edit()->onlineTransactionActive && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(2);
        // A fatal assertion leaves only this helper, so the calling test still runs on after a
        // timeout.
        ASSERT_FALSE(edit()->onlineTransactionActive);
    }

    // A configuration stored on the device, linked to `project` by its local key.
    Configuracion StoreLocal(const std::string& nombre, int version = -1, int project = kProject)
    {
        Configuracion c;
        c.id = -1;
        c.version = version;
        c.asignado = 1;
        c.nombre = nombre;
        c.descripcion = "about " + nombre;
        c.uuid = hub->database->GenerateNewUUID();
        c.binario_escena = std::vector<std::uint8_t>{1, 2, 3};
        // The record goes in before its link, which needs the local_id that storing it fills in.
        data().CreateConfiguracion(c);
        Configuracion_Proyecto link;
        link.local_id = c.local_id;
        link.proyecto_id = project;
        data().CreateConfiguracion_Proyecto(link);
        return c;
    }
    // A synchronised configuration linked to `project` by the server's link.
    Configuracion StoreSynchronised(const std::string& nombre, int id, int version, int project = kProject)
    {
        Configuracion c;
        c.id = id;
        c.version = version;
        c.sincronizado = 1;
        c.asignado = 1;
        c.nombre = nombre;
        c.uuid = hub->database->GenerateNewUUID();
        data().CreateConfiguracion(c);
        Configuracion_Proyecto link;
        // Linked by the server's id, not by local_id as in StoreLocal, so tests can cover both
        // kinds of link.
        link.configuracion_id = id;
        link.proyecto_id = project;
        data().CreateConfiguracion_Proyecto(link);
        return c;
    }

    WindowEditConfiguration* edit() { return Part(kEdit)->GetComponent<WindowEditConfiguration>(); }
    TicketContent* content() { return edit()->ticketContentReference.get(); }
    // Skips rows whose destruction was requested but which still hang in the hierarchy, so counts
    // are right before the next frame. The order is that of the children, which is why tests can
    // index rows by position.
    std::vector<Ticket*> Rows()
    {
        std::vector<Ticket*> rows;
        for (Ticket* t : content()->gameObject()->GetComponentsInChildren<Ticket>(false))
            if (!t->gameObject()->destroyRequested())
                rows.push_back(t);
        return rows;
    }
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (Ticket* t : Rows())
            names.push_back(Shown(t->ticketNameReference.get()));
        return names;
    }
    // Returns the text after markup is processed, whereas text() gives the raw string with its
    // escapes. It hides WindowsTest::Shown, so tests must qualify that one.
    static std::string Shown(Text* label) { return Utf8::Encode(label->layout().document().text); }
    static TicketActions* Actions(Ticket* row) { return row->gameObject()->GetComponent<TicketActions>(); }

    WindowConfigurationInfo* info() { return Part("WindowConfigurationInfo")->GetComponent<WindowConfigurationInfo>(); }
    WindowCreateConfiguration* create()
    {
        return Part("WindowCreateConfiguration")->GetComponent<WindowCreateConfiguration>();
    }
    TicketAdd* add() { return Part(kEdit + "/TitleBar/AddButton")->GetComponent<TicketAdd>(); }

    // The shared pop-ups.
    WindowPopup* question() { return hub->messages->windowPopupReference.get(); }
    WindowPopupInfo* notice() { return hub->messages->windowPopupInfoReference.get(); }
    bool NoticeShows(int code)
    {
        // Both conditions are needed, as a closed notice may still hold an earlier text.
        return notice()->gameObject()->activeSelf()
            && notice()->confirmationMessageReference->text() == hub->messages->GetMessage(code);
    }
    bool QuestionShown() { return question()->gameObject()->activeSelf(); }

    // Every stored configuration name, by name.
    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> names;
        for (const Configuracion& c : data().GetConfiguracion())
            names.push_back(c.nombre);
        // Sorted here, so the result can differ from the order of the rows: a fresh copy stands
        // last in the list but "Copy (1)" sorts before "Plant".
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts the links of all clients, local and server ones alike.
    std::size_t LinkCount() { return data().GetConfiguracion_Proyecto().size(); }
    // Makes every statement of `kind` (INSERT, UPDATE, DELETE) on `table` fail.
    void FailOn(const std::string& kind, const std::string& table)
    {
        // RAISE(ABORT) undoes only the failing statement and leaves an open transaction open, so
        // the rollback is left to the code under test. The trigger fires per row, so an UPDATE or
        // DELETE that matches nothing still succeeds. Its name is built from both arguments, so
        // the same pair can be used once per database.
        data().Connection()->Execute("CREATE TRIGGER fail_" + kind + "_" + table + " BEFORE " + kind + " ON " + table
                                     + " BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    }
    std::string LoadedScene() { return hub->loader->loadSceneName; }
};
