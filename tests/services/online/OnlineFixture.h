#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "services/LayoutRecord.h"
#include "services/hub/Managers.h"
#include "services/online/OnlineManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

// Holds what one result action received, and how often it was called.
template <class T>
struct ResultSlot {
    int calls = 0;
    std::optional<OnlineResult<T>> value;

    OnlineAction<T> Action()
    {
        return [this](const OnlineResult<T>& result) {
            ++calls;
            value = result;
        };
    }
    bool arrived() const { return calls > 0; }
    bool failed() const { return value && std::holds_alternative<Error>(*value); }
    const Error& error() const { return std::get<Error>(*value); }
    const T& ok() const { return std::get<T>(*value); }
};

// A success-or-failure pair of actions (custom-line upload and delete).
struct OutcomeSlot {
    int successes = 0;
    int failures = 0;
    std::optional<Error> error;

    std::function<void()> Success()
    {
        return [this] { ++successes; };
    }
    std::function<void(const Error&)> Failure()
    {
        return [this](const Error& e) {
            ++failures;
            error = e;
        };
    }
    bool arrived() const { return successes + failures > 0; }
};

// The hub's client on a fresh headless runtime, pointed at a reference server
// of its own started with the standard test seed.
class OnlineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        server = std::make_unique<ReferenceServer>();
        online = MakeClient(server->BaseUrl());
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        Managers::ResetStatics();
    }

    static OnlineManager* MakeClient(const std::string& baseUrl)
    {
        OnlineManager* client = GameObject::Create("Managers")->AddComponent<OnlineManager>();
        client->url = OnlineManager::UrlPattern(baseUrl);
        return client;
    }

    // Runs frames until `done` holds, for at most `cap` of real time.
    template <class Pred>
    bool FramesUntil(Pred done, std::chrono::milliseconds cap = std::chrono::seconds(10))
    {
        auto end = std::chrono::steady_clock::now() + cap;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    template <class T>
    void Wait(const ResultSlot<T>& slot)
    {
        ASSERT_TRUE(FramesUntil([&] { return slot.arrived(); })) << "no result arrived";
    }
    void Wait(const OutcomeSlot& slot)
    {
        ASSERT_TRUE(FramesUntil([&] { return slot.arrived(); })) << "no result arrived";
    }

    // Logs in online and returns the bearer token.
    std::string Login(const char* email = ReferenceServer::EDITOR_EMAIL,
        const char* password = ReferenceServer::EDITOR_PASSWORD)
    {
        Session session;
        ResultSlot<std::optional<Session>> slot;
        online->GetSession(email, password, session, slot.Action());
        EXPECT_TRUE(FramesUntil([&] { return slot.arrived(); }));
        EXPECT_FALSE(session.token.empty()) << "login failed";
        return session.token;
    }

    // A configuration with a real layout record and, if asked, a real PNG.
    static Configuracion MakeConfiguration(const std::string& uuid, const std::string& nombre, bool withPicture, int items = 3)
    {
        Configuracion c;
        c.id = -1;
        c.version = -1;
        c.user_id = ReferenceServer::EDITOR_ID;
        c.uuid = uuid;
        c.nombre = nombre;
        c.descripcion = "Descripción de " + nombre;
        c.SetNombre_Escena();
        SaveData layout;
        layout.blockLength = 60;
        layout.blocksPerRack = 4;
        layout.rackLevels = 5;
        layout.rackRows = 2;
        layout.mapWidth = 200;
        layout.mapHeight = 120;
        for (int i = 0; i < items; ++i) {
            Item item;
            std::string guid = "00000000-0000-4000-8000-00000000000" + std::to_string(i);
            item.SetIDs(guid, std::string());
            item.SetValues(ItemType::RACK, std::string("Rack"), std::string("d"), std::array<float, 3> {1.0f * i, 0, 2},
                std::array<float, 3> {0, 90, 0}, std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t> {1, 2}),
                std::make_shared<std::vector<ItemText>>(std::vector<ItemText> {"vesk_a", "vesk_b"}));
            layout.itemSaveDictionary.Add(guid, item);
        }
        c.binario_escena = SerializeSaveData(layout);
        if (withPicture) {
            Texture picture(16, 8);
            c.binario_imagen = picture.EncodePNG();
            c.SetNombre_Imagen();
        }
        return c;
    }

    LogCapture log;
    std::unique_ptr<ReferenceServer> server;
    OnlineManager* online = nullptr;
};
