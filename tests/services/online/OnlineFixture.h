/*
 * Gives the online tests a client on a running reference server. SetUp runs the shared server
 * set-up and then creates the client on its address; Login waits in frames for the session request
 * and hands out the token the other operations need. MakeConfiguration builds an upload whose
 * scene bytes come from the real serializer, so tests can compare them byte for byte.
 */
#pragma once

#include "engine/render/Texture.h"
#include "services/LayoutRecord.h"
#include "tests/support/ServerFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The REST client bare on a fresh headless runtime (no hub around it),
// pointed at the reference server of the shared set-up.
class OnlineTest : public ServerTest {
protected:
    bool BuildsHub() const override { return false; }

    void SetUp() override
    {
        // Must come first, because the next line already reads the address from server.
        ServerTest::SetUp();
        online = MakeClient(server->BaseUrl());
    }

    // Logs in online and returns the bearer token.
    std::string Login(const char* email = ReferenceServer::EDITOR_EMAIL,
        const char* password = ReferenceServer::EDITOR_PASSWORD)
    {
        // The token is read from this object after the wait and not from the slot, so it has to
        // live until the request has reported.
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
        // Comes after uuid is set: the tests expect the scene name to be the uuid plus ".dat".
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
            // The index makes the dictionary keys distinct: i = 2 ends in "...0002".
            std::string guid = "00000000-0000-4000-8000-00000000000" + std::to_string(i);
            item.SetIDs(guid, std::string());
            item.SetValues(ItemType::RACK, std::string("Rack"), std::string("d"), std::array<float, 3> {1.0f * i, 0, 2},
                std::array<float, 3> {0, 90, 0}, std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t> {1, 2}),
                std::make_shared<std::vector<ItemText>>(std::vector<ItemText> {"vesk_a", "vesk_b"}));
            layout.itemSaveDictionary.Add(guid, item);
        }
        c.binario_escena = SerializeSaveData(layout);
        // Without a picture binario_imagen stays unset, which is what makes an upload leave out
        // the picture parts.
        if (withPicture) {
            Texture picture(16, 8);
            c.binario_imagen = picture.EncodePNG();
            c.SetNombre_Imagen();
        }
        return c;
    }

    OnlineManager* online = nullptr;
};
