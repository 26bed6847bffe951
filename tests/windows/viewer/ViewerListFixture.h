/*
 * Provides the shared ground for the viewer list tests: a window scene over a real database, and a
 * second fixture that adds a reference server. Tests first store or upload configurations, then
 * build the scene, and then step frames through Until or WaitForList, because the list fills over
 * several frames and network answers need real time. The accessors look objects up again at each
 * call, so they need a built scene and reflect its present state. The offline fixture leaves
 * opening a session to the test, while the online one fills in credentials and logs in through
 * OpenSynchronised.
 */
#pragma once

#include "engine/ui/EventSystem.h"
#include "services/database/SQLiteConnection.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"
#include "services/online/OnlineManager.h"
#include "tests/support/ReferenceServer.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/edit/Ticket.h"
#include "windows/scenes/WindowsViewerScene.h"
#include "windows/viewer/TicketActionsViewer.h"
#include "windows/viewer/TicketContentViewer.h"
#include "windows/viewer/WindowViewConfiguration.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The viewer edition's window scene on a real database, the pop-ups prepared.
class ViewerListTest : public WindowsTest {
protected:
    void SetUp() override
    {
        // The flag is set on both sides of the base set-up, so it is true while that runs and also
        // afterwards, whatever value that leaves behind.
        Managers::isViewer = true;
        WindowsTest::SetUp();
        Managers::isViewer = true;
        PreparePopups();
    }

    // Inactive objects are searched too, so the window is still found after a test has hidden it.
    static WindowViewConfiguration* window() { return FindObjectOfType<WindowViewConfiguration>(true); }
    static TicketContentViewer* content() { return window()->ticketContentViewerReference.get(); }
    // Lists the rows a user would see. Rows whose destruction is requested can still hang under
    // the list until it is carried out, so they are left out and do not inflate the counts.
    static std::vector<Ticket*> Rows()
    {
        std::vector<Ticket*> rows;
        for (Ticket* t : content()->gameObject()->GetComponentsInChildren<Ticket>(false))
            if (!t->gameObject()->destroyRequested())
                rows.push_back(t);
        return rows;
    }
    static std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        // A row without a configuration gives an empty name and is not skipped, so positions here
        // match those in Rows().
        for (Ticket* t : Rows())
            names.push_back(t->TicketConfiguration() ? t->TicketConfiguration()->nombre : "");
        return names;
    }

    WindowPopup* question() { return hub->messages->windowPopupReference.get(); }
    WindowPopupInfo* notice() { return hub->messages->windowPopupInfoReference.get(); }
    // Compares the shown text with the message table's entry for the code, so a notice left open
    // by a different message does not count.
    bool NoticeShows(int code)
    {
        return notice()->gameObject()->activeSelf()
            && notice()->confirmationMessageReference->text() == hub->messages->GetMessage(code);
    }

    // A configuration stored on the device.
    Configuracion Store(const std::string& nombre, int id, int version, std::vector<std::uint8_t> layout = {1, 2, 3})
    {
        Configuracion c;
        c.id = id;
        c.version = version;
        // A positive id marks the record as synchronised: id 5 gives 1, while 0 or a negative id
        // gives 0.
        c.sincronizado = id > 0 ? 1 : 0;
        c.nombre = nombre;
        c.uuid = hub->database->GenerateNewUUID();
        c.binario_escena = std::move(layout);
        data().CreateConfiguracion(c);
        return c;
    }

    // Steps frames, in real time, until `done` (at most 15 s).
    template <class Pred>
    bool Until(Pred done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The short sleep gives other threads, such as the network's, time to work between frames.
        // The condition is tested once more after the loop, so the result is right even when the
        // last frame fulfilled it, and false means the time ran out.
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Call it only once the list has started, as the flag is also false before that and the wait
    // would end at once. The two extra frames let the panel and the removed rows settle before a
    // test looks at them.
    bool WaitForList()
    {
        bool ended = Until([&] { return !content()->onlineTransactionActive; });
        Frames(2);
        return ended;
    }
};

// The same against the reference server, with the editor's credentials in
// the session (not logged in until the list is asked for).
class ViewerListOnlineTest : public ViewerListTest {
protected:
    void SetUp() override
    {
        ViewerListTest::SetUp();
        // The server is a member and therefore already constructed when SetUp runs, so its address
        // can be handed to the online service here.
        hub->online->url = OnlineManager::UrlPattern(server.BaseUrl());
        SessionManager::session.name = ReferenceServer::EDITOR_EMAIL;
        SessionManager::session.password = SessionManager::EncryptPassword(ReferenceServer::EDITOR_PASSWORD);
        SessionManager::session.id = ReferenceServer::EDITOR_ID;
        SessionManager::session.profile = "editor";
    }

    // Uploads a configuration into project 11 with the editor's token and
    // returns it as the server stored it (its id and version).
    Configuracion Upload(const std::string& nombre, std::vector<std::uint8_t> layout,
                         std::optional<std::vector<std::uint8_t>> picture)
    {
        // Only the first upload of a test needs to fetch a token; later ones find it in the
        // session.
        if (SessionManager::session.token.empty()) {
            bool answered = false;
            gate().ManagementRefreshSession([&](bool) { answered = true; });
            EXPECT_TRUE(Until([&] { return answered; }));
            EXPECT_FALSE(SessionManager::session.token.empty());
        }
        Configuracion c;
        c.id = -1;
        c.nombre = nombre;
        c.descripcion = "about " + nombre;
        c.uuid = hub->database->GenerateNewUUID();
        c.binario_escena = std::move(layout);
        c.binario_imagen = std::move(picture);
        c.nombre_escena = c.uuid + ".dat";
        if (c.binario_imagen)
            c.nombre_imagen = c.uuid + ".png";
        // Stays empty when the answer holds an error instead of a configuration, which tells a
        // refused upload from a missing answer.
        std::optional<Configuracion> stored;
        bool answered = false;
        hub->online->UploadConfiguration(c, 11, SessionManager::session.token,
            [&](const OnlineResult<Configuracion>& answer) {
                answered = true;
                if (const auto* r = std::get_if<Configuracion>(&answer))
                    stored = *r;
            });
        EXPECT_TRUE(Until([&] { return answered; }));
        // Googletest's ASSERT macros need a void function, so a failure is recorded with EXPECT
        // and the record as sent is returned.
        EXPECT_TRUE(stored.has_value()) << nombre;
        if (!stored)
            return c;
        // The answer carries no bytes: keep the ones sent.
        stored->binario_escena = c.binario_escena;
        stored->binario_imagen = c.binario_imagen;
        return *stored;
    }

    // The window as after an online login: shown and filled from the server.
    void OpenSynchronised()
    {
        // The scene is built and runs its first frame logged off, so no list has been requested
        // yet. The session is then marked as online before the window is enabled, which makes this
        // the single start of the synchronisation.
        SessionManager::session.isLogged = false;
        BuildWindowsViewerScene();
        Frame();
        SessionManager::session.isLogged = true;
        SessionManager::session.isOnlineConnection = true;
        window()->EnableWindowAndSyncronize();
    }

    ReferenceServer server;
};
