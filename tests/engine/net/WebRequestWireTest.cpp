// What WebRequest puts on the wire, seen by a raw socket server.
#include "engine/net/WebRequest.h"
#include "tests/engine/net/PumpUntilDone.h"
#include "tests/engine/net/RawHttpServer.h"
#include "tests/engine/net/TlsTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// One section of a multipart body. The headers come without their closing CRLF, and the body holds
// the raw bytes, zeros included.
struct Part {
    std::string headers;
    std::string body;
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can have for bytes above 127.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Adds 2 to keep the CRLF that ends the last header line, so Header finds a line end after the
// last value too. The request must contain the blank line that closes the head.
std::string Head(const std::string& request) { return request.substr(0, request.find("\r\n\r\n") + 2); }
std::string Body(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

// The value of a header line of the request head ("" when absent).
std::string Header(const std::string& request, const std::string& name)
{
    std::string head = Head(request);
    // The leading CRLF ties the match to the start of a line, so a name that appears inside
    // another header's value is not taken for the header.
    std::string wanted = "\r\n" + Lower(name) + ":";
    // Lowering keeps the length, so an offset found in the lowered copy also fits the original,
    // from which the value is cut with its case intact.
    std::size_t at = Lower(head).find(wanted);
    if (at == std::string::npos)
        return "";
    std::size_t start = head.find_first_not_of(' ', at + wanted.size());
    return head.substr(start, head.find("\r\n", start) - start);
}

// Tells an absent header from one with an empty value, which Header reports alike.
bool HasHeader(const std::string& request, const std::string& name)
{
    return Lower(Head(request)).find("\r\n" + Lower(name) + ":") != std::string::npos;
}

// Walks from delimiter to delimiter and cuts out what lies between. It expects a well-formed body
// whose boundary is unquoted and the last parameter of Content-Type.
std::vector<Part> Parts(const std::string& request)
{
    std::string type = Header(request, "Content-Type");
    // The 9 is the length of "boundary=". In the body each delimiter has two more dashes in front
    // of the boundary, which are added here.
    std::string boundary = "--" + type.substr(type.find("boundary=") + 9);
    std::string body = Body(request);
    std::vector<Part> parts;
    std::size_t at = body.find(boundary);
    while (at != std::string::npos) {
        std::size_t start = at + boundary.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (body.compare(start, 2, "--") == 0)
            break;
        start += 2; // CRLF
        // The CRLF before a delimiter belongs to the delimiter. Searching for both together keeps
        // it out of the part, so a body that itself ends in a line break is still compared
        // exactly.
        std::size_t next = body.find("\r\n" + boundary, start);
        std::string chunk = body.substr(start, next - start);
        std::size_t split = chunk.find("\r\n\r\n");
        parts.push_back({chunk.substr(0, split), chunk.substr(split + 4)});
        // Steps over that CRLF so that at points to a delimiter again, as the top of the loop
        // expects.
        at = next + 2;
    }
    return parts;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

} // namespace

TEST(WebRequestWire, MultipartPartsKeepOrderNamesAndBytes)
{
    RawHttpServer server(RawHttpServer::Mode::ANSWER);
    // The explicit lengths keep the zero bytes, at which a plain C string would end. The tail with
    // CR LF and two dashes looks like the start of a delimiter and must not split the part.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0IHDR\r\n--x", 10);
    const std::string layout = std::string("\0\1\0\0\0\xff\xff\xff\xff\1\0\0\0", 13);
    WebForm form;
    form.AddField("user_id", "7");
    form.AddField("uuid", "0f8e");
    form.AddBinaryData("binario_escena", Bytes(layout));
    form.AddBinaryData("binario_imagen", Bytes(png));
    form.AddField("nombre", "a \"b\" ñ");
    auto request = WebRequest::Post(server.Url("/api/proyecto/3/configuracion"), form);
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "ok");

    ASSERT_EQ(server.Requests().size(), 1u);
    std::string wire = server.Requests()[0];
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(wire.rfind("POST /api/proyecto/3/configuracion HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(Header(wire, "Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // With an Expect header the client may hold back the body until the server sends an interim
    // answer.
    EXPECT_FALSE(HasHeader(wire, "Expect"));
    std::vector<Part> parts = Parts(wire);
    ASSERT_EQ(parts.size(), 5u);
    // The header block is compared whole, which also shows that a text part carries no
    // Content-Type.
    EXPECT_EQ(parts[0].headers, "Content-Disposition: form-data; name=\"user_id\"");
    EXPECT_EQ(parts[0].body, "7");
    EXPECT_EQ(parts[1].body, "0f8e");
    EXPECT_EQ(parts[2].headers,
        "Content-Disposition: form-data; name=\"binario_escena\"; filename=\"binario_escena.dat\"\r\nContent-Type: application/octet-stream");
    EXPECT_EQ(parts[2].body, layout);
    EXPECT_EQ(parts[3].headers, "Content-Disposition: form-data; name=\"binario_imagen\"; filename=\"binario_imagen.png\"\r\nContent-Type: image/png");
    EXPECT_EQ(parts[3].body, png);
    // Inside a multipart body the quotes and the ñ need no escaping.
    EXPECT_EQ(parts[4].body, "a \"b\" ñ");
}

TEST(WebRequestWire, UrlEncodedAndJsonBodiesWithTheirHeaders)
{
    RawHttpServer server(RawHttpServer::Mode::ANSWER);
    WebForm form;
    form.AddField("email", "ana@x.es");
    form.AddField("password", "p&ss=w rd");
    auto posted = WebRequest::Post(server.Url("/api/authenticate"), form);
    posted->Send();
    auto json = WebRequest::PostJson(server.Url("/api/proyectos/1/2/asignar"), "{\"ids\":[4,9]}");
    json->SetRequestHeader("Authorization", "Bearer abc");
    json->Send();
    ASSERT_TRUE(PumpUntilDone(*posted));
    ASSERT_TRUE(PumpUntilDone(*json));

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both requests are in flight together, so their order of arrival is not fixed. Sorting puts
    // the authenticate request at index 0 for the checks below.
    std::sort(requests.begin(), requests.end(), [](const std::string& a, const std::string& b) {
        return a.find("authenticate") != std::string::npos && b.find("authenticate") == std::string::npos;
    });
    EXPECT_EQ(Header(requests[0], "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(Body(requests[0]), "email=ana%40x.es&password=p%26ss%3Dw%20rd");
    // The token was set on the other request, so headers must not be shared between requests.
    EXPECT_FALSE(HasHeader(requests[0], "Authorization"));
    EXPECT_EQ(Header(requests[1], "Content-Type"), "application/json");
    EXPECT_EQ(Header(requests[1], "Accept"), "application/json");
    EXPECT_EQ(Header(requests[1], "Authorization"), "Bearer abc");
    EXPECT_EQ(Body(requests[1]), "{\"ids\":[4,9]}");
}

// Bad values are refused with std::invalid_argument when they are set, before Send. Once the
// request is sent, further changes are refused with std::logic_error.
TEST(WebRequestWire, HeadersThatWouldForgeOthersAreRefused)
{
    auto request = WebRequest::Get("http://127.0.0.1:1/");
    EXPECT_THROW(request->SetRequestHeader("Authorization", "Bearer x\r\nX-Evil: 1"), std::invalid_argument);
    // The length of 3 keeps the zero byte in the string, so the check sees "a", zero and "b"
    // instead of just "a".
    EXPECT_THROW(request->SetRequestHeader("Authorization", std::string("a\0b", 3)), std::invalid_argument);
    EXPECT_THROW(request->SetRequestHeader("Bad Name", "x"), std::invalid_argument);
    EXPECT_THROW(request->SetRequestHeader("", "x"), std::invalid_argument);
    EXPECT_THROW(request->SetTimeout(std::chrono::milliseconds(-1)), std::invalid_argument);
    EXPECT_THROW(request->SetMaxAnswerBytes(0), std::invalid_argument);
    // The refusals above leave the request usable: a good header is still accepted and Send works.
    request->SetRequestHeader("X-Fine", "value");
    request->Send();
    // std::invalid_argument derives from std::logic_error and would satisfy these checks as well,
    // so the values passed from here on are valid ones and the state alone is the cause.
    EXPECT_THROW(request->Send(), std::logic_error);
    EXPECT_THROW(request->SetRequestHeader("X-Late", "v"), std::logic_error);
    EXPECT_THROW(request->SetTimeout(std::chrono::seconds(3)), std::logic_error);
    EXPECT_THROW(request->SetMaxAnswerBytes(1000), std::logic_error);
    ASSERT_TRUE(PumpUntilDone(*request));
}

TEST(WebRequestWire, ASilentServerEndsInATimeOutWithoutBlockingThePump)
{
    RawHttpServer server(RawHttpServer::Mode::SILENT);
    auto request = WebRequest::Get(server.Url("/api/configuraciones"));
    EXPECT_EQ(request->timeout(), WebRequest::DEFAULT_TIMEOUT);
    // Milliseconds count: a time-out below a second is no "no time-out".
    request->SetTimeout(std::chrono::milliseconds(700));
    request->Send();
    // This test pumps by hand so that each PumpAll call can be timed and the longest one kept.
    auto slowest = std::chrono::steady_clock::duration::zero();
    // Ends the loop if the time-out never fires, so the ASSERT below reports it instead of the
    // test hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
        auto before = std::chrono::steady_clock::now();
        WebRequest::PumpAll();
        slowest = std::max(slowest, std::chrono::steady_clock::now() - before);
        // Asked again because the pump just made may have finished the request, and the
        // expectation of zero progress holds only while it waits.
        if (!request->isDone()) {
            EXPECT_EQ(request->progress(), 0.0f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_NE(Lower(request->error()).find("timed out"), std::string::npos) << request->error();
    EXPECT_EQ(request->responseCode(), 0);
    // Each pump came back long before the second the server kept silent.
    EXPECT_LT(slowest, std::chrono::milliseconds(500));
}

TEST(WebRequestWire, RedirectsAreNotFollowedAndOnlyHttpIsSpoken)
{
    RawHttpServer server(RawHttpServer::Mode::ANSWER,
        "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    auto redirected = WebRequest::Get(server.Url("/api/x"));
    redirected->Send();
    ASSERT_TRUE(PumpUntilDone(*redirected));
    EXPECT_FALSE(redirected->isNetworkError());
    // A client that followed the Location would not end with this status, since the target is a
    // different address.
    EXPECT_EQ(redirected->responseCode(), 302);
    EXPECT_EQ(server.Requests().size(), 1u);

    // Neither Get nor Send may throw for an unsupported scheme or a malformed URL. The failure
    // shows up as a network error once the request has been pumped, like a failed connection.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url", ""}) {
        auto request = WebRequest::Get(url);
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request)) << url;
        EXPECT_TRUE(request->isNetworkError()) << url;
        EXPECT_FALSE(request->error().empty()) << url;
        EXPECT_TRUE(request->data().empty()) << url;
    }
}

TEST(WebRequestWire, AnUntrustedTlsPeerIsRefused)
{
    TlsTestServer server;
    // The certificate covers both names, so the host name matches and the missing trust is what
    // remains to refuse.
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        auto request = WebRequest::Get("https://" + host + ":" + std::to_string(server.port()) + "/api/configuraciones");
        request->SetTimeout(std::chrono::seconds(10));
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_TRUE(request->isNetworkError()) << host;
        EXPECT_NE(Lower(request->error()).find("certificate"), std::string::npos) << request->error();
        EXPECT_NE(request->text(), "ok");
    }
    // The client must break off during the handshake. A count above 0 would mean that it had
    // accepted the certificate and could have sent its request.
    EXPECT_EQ(server.handshakes(), 0);
}
