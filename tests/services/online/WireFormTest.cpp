// The requests as they go over the wire: paths, headers and body forms.

#include "tests/services/online/OnlineFixture.h"
#include "tests/services/online/ScriptedServer.h"

#include <regex>

namespace {

using OnlineWireFormTest = OnlineTest;

// The parts of a multipart body, as (Content-Disposition, Content-Type, content).
struct Part {
    std::string disposition;
    std::string type;
    std::string content;
};

// Splits the body at its boundary lines. With the boundary XY each part begins after "--XY", its
// content ends before the next "\r\n--XY", and "--XY--" closes the list.
std::vector<Part> Parts(const ScriptedServer::Request& request)
{
    std::smatch m;
    std::string contentType = request.Header("content-type");
    EXPECT_TRUE(std::regex_search(contentType, m, std::regex("^multipart/form-data; boundary=(.+)$"))) << contentType;
    std::string boundary = "--" + m[1].str();
    std::vector<Part> parts;
    std::size_t at = request.body.find(boundary);
    while (at != std::string::npos) {
        std::size_t start = at + boundary.size();
        // Two dashes right after the boundary mark the end, so no part follows.
        if (request.body.compare(start, 2, "--") == 0)
            break;
        std::size_t headersEnd = request.body.find("\r\n\r\n", start);
        // The line break before a boundary belongs to the delimiter. Searching for both together
        // keeps it out of the content, which must match byte for byte.
        std::size_t next = request.body.find("\r\n" + boundary, headersEnd);
        std::string headers = request.body.substr(start, headersEnd - start);
        Part part;
        std::smatch h;
        if (std::regex_search(headers, h, std::regex("Content-Disposition: ([^\r]*)")))
            part.disposition = h[1].str();
        if (std::regex_search(headers, h, std::regex("Content-Type: ([^\r]*)")))
            part.type = h[1].str();
        // With the blank line at 100 and the next delimiter at 150 this takes 46 bytes from 104
        // on.
        part.content = request.body.substr(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(part);
        // Steps over the line break to land on the boundary itself; npos is passed on unchanged,
        // since adding 2 would wrap it round to 1 and the loop would not end there.
        at = next == std::string::npos ? next : next + 2;
    }
    return parts;
}

// Puts binary data in the same type as Part::content; zero bytes survive, because the string is
// built from a range.
std::string Bytes(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST_F(OnlineWireFormTest, UploadSendsSixPartsWithoutPictureAndEightWithIt)
{
    ScriptedServer scripted([](const ScriptedServer::Request&) {
        return ScriptedServer::Answer {201, R"({"id":3,"version":1})"};
    });
    OnlineManager* client = MakeClient(scripted.BaseUrl());
    Configuracion without = MakeConfiguration("0f8fad5b-d9cb-469f-a165-70867728950e", "Sin", false);
    Configuracion with = MakeConfiguration("7c9e6679-7425-40de-944b-e07fc1f90ae7", "Con", true);
    ResultSlot<Configuracion> a, b;
    client->UploadConfiguration(without, 11, "tok", a.Action());
    // Waiting before the next upload fixes the order in which the server records them, and the
    // indices below rely on it.
    Wait(a);
    client->UploadConfiguration(with, 12, "tok", b.Action());
    Wait(b);
    ASSERT_FALSE(a.failed());
    EXPECT_EQ(a.ok().id, 3);

    auto seen = scripted.requests();
    // An assertion, because the lines below index into the list.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/api/proyecto/11/configuracion");
    EXPECT_EQ(seen[1].path, "/api/proyecto/12/configuracion");
    EXPECT_EQ(seen[0].Header("authorization"), "Bearer tok");

    std::vector<Part> six = Parts(seen[0]);
    ASSERT_EQ(six.size(), 6u);
    // The expected order of the parts. The picture pair stands last, so the first six names also
    // fit the upload without a picture.
    const char* names[] = {"user_id", "uuid", "nombre", "descripcion", "binario_escena", "nombre_escena", "binario_imagen", "nombre_imagen"};
    // rfind with position 0 returns 0 only if the text starts with the prefix, which leaves room
    // for the filename that follows the name of a binary part.
    for (std::size_t i = 0; i < six.size(); ++i)
        EXPECT_EQ(six[i].disposition.rfind(std::string("form-data; name=\"") + names[i] + "\"", 0), 0u) << six[i].disposition;
    EXPECT_EQ(six[0].content, "1");
    EXPECT_EQ(six[1].content, without.uuid);
    EXPECT_EQ(six[3].content, without.descripcion);
    EXPECT_EQ(six[4].disposition, "form-data; name=\"binario_escena\"; filename=\"binario_escena.dat\"");
    EXPECT_EQ(six[4].type, "application/octet-stream");
    EXPECT_EQ(six[4].content, Bytes(*without.binario_escena));
    // The scene name is sent as a part of its own, separate from the fixed filename in the
    // disposition of the binary part.
    EXPECT_EQ(six[5].content, without.uuid + ".dat");

    std::vector<Part> eight = Parts(seen[1]);
    ASSERT_EQ(eight.size(), 8u);
    for (std::size_t i = 0; i < eight.size(); ++i)
        EXPECT_EQ(eight[i].disposition.rfind(std::string("form-data; name=\"") + names[i] + "\"", 0), 0u) << eight[i].disposition;
    EXPECT_EQ(eight[6].disposition, "form-data; name=\"binario_imagen\"; filename=\"binario_imagen.png\"");
    EXPECT_EQ(eight[6].type, "image/png");
    EXPECT_EQ(eight[6].content, Bytes(*with.binario_imagen));
    EXPECT_EQ(eight[7].content, with.uuid + ".png");
}

TEST_F(OnlineWireFormTest, PathsHeadersAndBodiesOfTheOtherOperations)
{
    // One "{}" answers all eight operations; only the requests matter here, not what the results
    // contain.
    ScriptedServer scripted([](const ScriptedServer::Request&) { return ScriptedServer::Answer {200, "{}"}; });
    // The trailing slash checks how the address and path are joined: the paths below must still
    // begin with a single one.
    OnlineManager* client = MakeClient(scripted.BaseUrl() + "/");
    ResultSlot<std::optional<Configuraciones>> all, filtered;
    ResultSlot<std::optional<Configuracion>> reassigned;
    ResultSlot<std::vector<std::uint8_t>> line;
    ResultSlot<std::string> renamed;
    ResultSlot<Acknowledged> deleted, uploaded;
    client->GetFilteredConfigurations(-1, "t", all.Action());
    Wait(all);
    client->GetFilteredConfigurations(7, "t", filtered.Action());
    Wait(filtered);
    client->UploadReassignConfiguration(11, 12, R"({"ids":[4,9]})", "t", reassigned.Action());
    Wait(reassigned);
    // The id holds characters with a meaning in a URL, to see that it stays a single path segment.
    client->DownloadCustomLine("a b/c?d#e%", "t", line.Action());
    Wait(line);
    client->RenameCustomLine("l 1", "Nueva línea", "t", renamed.Action());
    Wait(renamed);
    client->DeleteCustomLine("l&1", "t", deleted.Action());
    Wait(deleted);
    CustomLineData custom;
    custom.id = "l-2";
    custom.name = "Dos";
    client->UploadCustomLines(custom, "t", uploaded.Action());
    Wait(uploaded);
    client->NotifyClientConnection("Ana", "Planta", "t");
    // The notification has no slot to wait on, so the test waits for the server to have recorded
    // the eighth request. That also makes the indices up to 7 valid.
    ASSERT_TRUE(FramesUntil([&] { return scripted.requests().size() == 8; }));
    EXPECT_EQ(deleted.calls, 1);
    EXPECT_FALSE(deleted.failed());
    EXPECT_EQ(uploaded.calls, 1);
    EXPECT_FALSE(uploaded.failed());

    auto seen = scripted.requests();
    EXPECT_EQ(seen[0].path, "/api/configuraciones");
    EXPECT_EQ(seen[1].path, "/api/proyecto/7/configuraciones");
    EXPECT_EQ(seen[2].path, "/api/proyectos/11/12/asignar");
    EXPECT_EQ(seen[2].body, R"({"ids":[4,9]})");
    EXPECT_EQ(seen[2].Header("content-type"), "application/json");
    EXPECT_EQ(seen[2].Header("accept"), "application/json");
    EXPECT_EQ(seen[3].method, "GET");
    // Space, slash, question mark, hash and percent become %20, %2F, %3F, %23 and %25; an
    // unescaped slash or question mark would change the route.
    EXPECT_EQ(seen[3].path, "/api/customline/a%20b%2Fc%3Fd%23e%25");
    EXPECT_EQ(seen[4].path, "/api/customline/update");
    EXPECT_EQ(seen[4].Header("content-type"), "application/x-www-form-urlencoded");
    // A space in a form body is sent as %20, not as a plus, and the accented letter as its two
    // UTF-8 bytes C3 AD.
    EXPECT_EQ(seen[4].body, "id=l%201&name=Nueva%20l%C3%ADnea");
    EXPECT_EQ(seen[5].path, "/api/customline/delete");
    // Unescaped, the ampersand would end the value after "l" and start a new field.
    EXPECT_EQ(seen[5].body, "id=l%261");
    EXPECT_EQ(seen[6].path, "/api/customline/create");
    std::vector<Part> parts = Parts(seen[6]);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].content, "l-2");
    EXPECT_EQ(parts[1].content, "Dos");
    EXPECT_EQ(parts[2].disposition, "form-data; name=\"custom_line\"; filename=\"custom_line.dat\"");
    // The items travel in serialized form, even for the empty list used here.
    EXPECT_EQ(parts[2].content, Bytes(SerializeItemList(custom.Items)));
    EXPECT_EQ(seen[7].path, "/api/notificaciones");
    EXPECT_EQ(seen[7].body, "nombre_usuario=Ana&nombre_escena=Planta");
    // The token goes along with each of the eight requests, including the notification.
    for (const auto& r : seen)
        EXPECT_EQ(r.Header("authorization"), "Bearer t") << r.path;
}

} // namespace
