#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/net/WebForm.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One HTTP request, run without blocking: Send() hands it to the shared
// transfer engine, and PumpAll() (once per frame, before routines) advances
// every request in flight. A routine can co_await it; it is done when an answer
// arrived or the transfer failed.
//
//   auto request = WebRequest::Post(url, form);
//   request->SetRequestHeader("Authorization", "Bearer " + token);
//   request->Send();
//   co_await request;
//   if (request->isNetworkError()) ... else request->responseCode(), request->text()
//
// TLS peers and host names are always verified. Redirects are not followed.
// An answer body larger than the request's limit ends the transfer as a
// network error: refused on its announced Content-Length before any of it is
// kept, and counted while it arrives (chunked or endless bodies).
// Only http and https addresses are served. Nothing of a request (address
// aside) is ever written to the log. Main thread only: requests, PumpAll and the
// results are not guarded for other threads. Dropping the last reference to a
// request in flight cancels it.
class WebRequest : public AsyncOperation {
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT {30'000};
    static constexpr std::int64_t DEFAULT_MAX_ANSWER_BYTES = 256LL * 1024 * 1024;

    static std::shared_ptr<WebRequest> Get(std::string url);
    // URL-encoded when the form holds only text fields, multipart/form-data
    // (parts in the form's order, binary parts named by WebForm::NameBinaryPart)
    // when it holds a binary part.
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
    // The bytes as the body, with this Content-Type.
    static std::shared_ptr<WebRequest> PostRaw(std::string url, std::vector<std::uint8_t> body, std::string contentType);
    // The text (UTF-8) as the body, with Content-Type and Accept "application/json".
    static std::shared_ptr<WebRequest> PostJson(std::string url, std::string_view json);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before Send. A header set twice keeps the last value. Throws
    // std::invalid_argument for a name that is not an HTTP token and for a value
    // holding CR, LF or NUL (which would forge headers), and std::logic_error
    // after Send.
    void SetRequestHeader(std::string_view name, std::string_view value);
    // Time-out of the whole request; 0 waits without limit. Before Send.
    // Throws std::invalid_argument when negative.
    void SetTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const;
    // Largest answer body kept, in bytes. Before Send. Throws
    // std::invalid_argument below 1.
    void SetMaxAnswerBytes(std::int64_t bytes);
    std::int64_t maxAnswerBytes() const;

    // Starts the transfer. Throws std::logic_error when already sent.
    void Send();
    bool isSent() const;

    // Advances every request in flight and completes those that finished.
    // Returns at once; never waits on the network.
    static void PumpAll();
    // Requests sent and not yet done.
    static std::size_t InFlight();

    bool isDone() const override;
    // Share of the answer body received so far (0 while its size is unknown); 1 when done.
    float progress() const override;

    const std::string& url() const;
    const std::string& method() const;
    // HTTP status of the answer; 0 when no answer came.
    std::int64_t responseCode() const;
    // The transfer failed (no connection, time-out, TLS refusal, bad address,
    // broken answer); error() then holds the transfer's error text.
    bool isNetworkError() const;
    const std::string& error() const;
    // The answer body as text (its bytes as they came) and as bytes.
    std::string text() const;
    const std::vector<std::uint8_t>& data() const;

private:
    friend class WebTransfers;
    struct Impl;
    WebRequest(std::string method, std::string url);
    std::unique_ptr<Impl> _impl;
};
