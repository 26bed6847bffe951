/*
 * Carries HTTP requests over libcurl without blocking the frame. A request is built by Get or one
 * of the Post methods, adjusted with the setters, then handed by Send to WebTransfers, whose Pump
 * runs as a frame step and moves all transfers on. Receive gathers the answer; Finish stores the
 * outcome and frees the libcurl handles. Nothing here is locked, so requests must be sent, pumped
 * and destroyed on one thread.
 */
#include "engine/net/WebRequest.h"

#include "engine/loop/FrameLoop.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

// State of one request. While a transfer runs, libcurl holds raw pointers to it and to its error
// buffer, body and header list, so it must stay in place until its easy handle has left the multi
// handle.
struct WebRequest::Impl {
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds timeout = DEFAULT_TIMEOUT;
    std::int64_t maxAnswerBytes = DEFAULT_MAX_ANSWER_BYTES;
    bool tooLarge = false; // the body went past maxAnswerBytes

    enum class Body { NONE, BYTES, MULTIPART };
    Body bodyKind = Body::NONE;
    std::string body; // URL-encoded form or raw bytes
    WebForm form;     // multipart

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool sent = false;
    bool done = false;
    bool networkError = false;
    // Stays 0 until Finish, and also after it when no HTTP answer came.
    std::int64_t status = 0;
    std::string error;
    std::vector<std::uint8_t> response;

    ~Impl() { Release(); }

    void Release()
    {
        if (mime)
            curl_mime_free(mime);
        if (headerList)
            curl_slist_free_all(headerList);
        if (easy)
            curl_easy_cleanup(easy);
        // Cleared so that a second call does nothing: Finish releases the handles, and the
        // destructor calls this again later.
        mime = nullptr;
        headerList = nullptr;
        easy = nullptr;
    }

    static size_t Receive(char* data, size_t size, size_t count, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        size_t n = size * count;
        // A chunk that would cross the limit is refused whole: with a limit of 10 and 8 bytes
        // held, a chunk of 4 makes 12 and ends the transfer. Reaching the limit exactly is
        // allowed.
        if (static_cast<std::uint64_t>(impl->response.size()) + n > static_cast<std::uint64_t>(impl->maxAnswerBytes)) {
            impl->tooLarge = true;
            return 0; // ends the transfer with a write error
        }
        impl->response.insert(impl->response.end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
        return n;
    }
};

// The one libcurl multi handle that carries every request in flight.
class WebTransfers {
public:
    static WebTransfers& Instance()
    {
        static WebTransfers transfers;
        return transfers;
    }

    // The list holds plain pointers without owning them; a request leaves it through Finish or its
    // own destructor.
    bool Add(WebRequest::Impl* impl)
    {
        if (!_multi || curl_multi_add_handle(_multi, impl->easy) != CURLM_OK)
            return false;
        _active.push_back(impl);
        return true;
    }

    // The easy handle has to leave the multi handle before Release cleans it up. A request that is
    // not listed is ignored.
    void Remove(WebRequest::Impl* impl)
    {
        auto it = std::find(_active.begin(), _active.end(), impl);
        if (it == _active.end())
            return;
        curl_multi_remove_handle(_multi, impl->easy);
        _active.erase(it);
    }

    void Pump()
    {
        if (_active.empty())
            return;
        int running = 0;
        // Does what can be done now without waiting for the network, so a slow server does not
        // hold up the frame.
        curl_multi_perform(_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            WebRequest::Impl* impl = nullptr;
            // Send stored the Impl pointer in the handle, which leads from libcurl's message back
            // to the request.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&impl));
            // The result goes by value, since the message is no longer valid once Finish removes
            // the handle.
            if (impl)
                Finish(impl, message->data.result);
        }
    }

    std::size_t InFlight() const { return _active.size(); }

    // Ends a request that could not start.
    static void Fail(WebRequest::Impl& impl, const char* text)
    {
        // The request never got into the active list, so there is nothing to remove from it;
        // callers see the same finished state as after a failed transfer.
        impl.networkError = true;
        impl.error = text;
        impl.Release();
        impl.done = true;
    }

    static void Finish(WebRequest::Impl* impl, CURLcode result)
    {
        // Status and error text must be read before Release frees the handle. An answer such as
        // 404 still ends with CURLE_OK: it sets the status and is no network error.
        long status = 0;
        if (impl->easy)
            curl_easy_getinfo(impl->easy, CURLINFO_RESPONSE_CODE, &status);
        impl->status = status;
        if (result != CURLE_OK) {
            impl->networkError = true;
            // The limit shows up in two ways: Receive sets tooLarge while bytes arrive, or libcurl
            // refuses an announced length. The swap gives the memory back, where clear() would
            // keep the capacity.
            if (impl->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                impl->error = "the answer is larger than the limit of " + std::to_string(impl->maxAnswerBytes) + " bytes";
                // Nothing of a refused answer is handed on.
                std::vector<std::uint8_t>().swap(impl->response);
            } else {
                impl->error = impl->errorBuffer[0] ? std::string(impl->errorBuffer) : std::string(curl_easy_strerror(result));
            }
        }
        Instance().Remove(impl);
        impl->Release();
        impl->done = true;
    }

private:
    WebTransfers()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        _multi = curl_multi_init();
    }
    ~WebTransfers()
    {
        // Requests still alive at exit keep their handles; only an idle engine is closed.
        if (_active.empty() && _multi)
            curl_multi_cleanup(_multi);
    }

    CURLM* _multi = nullptr;
    std::vector<WebRequest::Impl*> _active;
};

namespace {

bool IsToken(std::string_view name)
{
    static const std::string_view EXTRA = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        // The parameter is an unsigned char because isalnum is undefined for negative values,
        // which a plain char can hold.
        return std::isalnum(c) || EXTRA.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

} // namespace

WebRequest::WebRequest(std::string method, std::string url) : _impl(std::make_unique<Impl>())
{
    _impl->method = std::move(method);
    _impl->url = std::move(url);
}

WebRequest::~WebRequest()
{
    // Dropping a request in flight cancels it; without this the list and libcurl would keep
    // pointers to a destroyed Impl.
    if (_impl->sent && !_impl->done)
        WebTransfers::Instance().Remove(_impl.get());
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url)
{
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form)
{
    std::shared_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
    if (form.HasBinaryData()) {
        // No Content-Type is set here, because libcurl writes it along with the boundary between
        // the parts.
        request->_impl->bodyKind = Impl::Body::MULTIPART;
        request->_impl->form = form;
    } else {
        request->_impl->bodyKind = Impl::Body::BYTES;
        request->_impl->body = form.UrlEncoded();
        request->_impl->headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    }
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(std::string url, std::vector<std::uint8_t> body, std::string contentType)
{
    std::shared_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
    request->_impl->bodyKind = Impl::Body::BYTES;
    request->_impl->body.assign(body.begin(), body.end());
    // Goes through the setter, so a content type with a line break throws here.
    request->SetRequestHeader("Content-Type", contentType);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostJson(std::string url, std::string_view json)
{
    auto request = PostRaw(std::move(url), std::vector<std::uint8_t>(json.begin(), json.end()), "application/json");
    request->SetRequestHeader("Accept", "application/json");
    return request;
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value)
{
    if (_impl->sent)
        throw std::logic_error("WebRequest: headers are set before Send");
    if (!IsToken(name))
        throw std::invalid_argument("WebRequest: header name is not an HTTP token");
    // The explicit length 3 makes the NUL part of the search set. A line break would end the
    // header early and start another one.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw std::invalid_argument("WebRequest: header value holds a line break or NUL");
    auto same = [&](const std::pair<std::string, std::string>& h) {
        return h.first.size() == name.size() && std::equal(h.first.begin(), h.first.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    // Names match without regard to case and the last value wins: "content-type" set after PostRaw
    // replaces its "Content-Type". The checks come first, so a rejected call leaves the headers as
    // they were.
    std::erase_if(_impl->headers, same);
    _impl->headers.push_back({std::string(name), std::string(value)});
}

void WebRequest::SetTimeout(std::chrono::milliseconds timeout)
{
    if (_impl->sent)
        throw std::logic_error("WebRequest: the time-out is set before Send");
    // Zero is allowed and means no time limit, as Send then leaves the option unset.
    if (timeout.count() < 0)
        throw std::invalid_argument("WebRequest: negative time-out");
    _impl->timeout = timeout;
}

std::chrono::milliseconds WebRequest::timeout() const { return _impl->timeout; }

void WebRequest::SetMaxAnswerBytes(std::int64_t bytes)
{
    if (_impl->sent)
        throw std::logic_error("WebRequest: the answer limit is set before Send");
    if (bytes < 1)
        throw std::invalid_argument("WebRequest: the answer limit must be at least one byte");
    _impl->maxAnswerBytes = bytes;
}

std::int64_t WebRequest::maxAnswerBytes() const { return _impl->maxAnswerBytes; }

void WebRequest::Send()
{
    Impl& r = *_impl;
    if (r.sent)
        throw std::logic_error("WebRequest: sent twice");
    // Set before anything can fail: a request that could not start counts as sent and cannot be
    // sent again.
    r.sent = true;
    WebTransfers& transfers = WebTransfers::Instance();

    r.easy = curl_easy_init();
    if (!r.easy) {
        WebTransfers::Fail(r, "cannot make a transfer");
        return;
    }
    CURL* e = r.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errorBuffer);
    // Keeps libcurl from using signals, which would act on the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // A redirect is not followed: a 302 comes back as the answer itself.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Receive);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    if (r.timeout.count() > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout.count()));
    // Refuses an announced Content-Length above the limit before the body comes.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxAnswerBytes));

    if (r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // No "Expect: 100-continue" round trip before bodies.
        r.headerList = curl_slist_append(r.headerList, "Expect:");
        if (r.bodyKind == Impl::Body::MULTIPART) {
            r.mime = curl_mime_init(e);
            for (const auto& f : r.form.fields()) {
                curl_mimepart* part = curl_mime_addpart(r.mime);
                curl_mime_name(part, f.name.c_str());
                if (f.binary) {
                    WebForm::PartNaming naming = WebForm::NameBinaryPart(f.name, f.bytes);
                    curl_mime_data(part, reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
                    curl_mime_filename(part, naming.fileName.c_str());
                    curl_mime_type(part, naming.contentType.c_str());
                } else {
                    curl_mime_data(part, f.text.data(), f.text.size());
                }
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, r.mime);
        } else {
            // The size is given because the body may hold zero bytes. libcurl reads POSTFIELDS in
            // place without copying, so the body must stay unchanged until the transfer ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        }
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : r.headers) {
        // "Name;" sends a header with an empty value; "Name:" would remove it.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        r.headerList = curl_slist_append(r.headerList, line.c_str());
    }
    // libcurl keeps only the pointer to the list, which is why Release frees it and not Send.
    if (r.headerList)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headerList);

    if (!transfers.Add(&r))
        WebTransfers::Fail(r, "cannot start the transfer");
}

bool WebRequest::isSent() const { return _impl->sent; }

// The step below calls this in the TRANSFERS stage, so routines of the same frame already see a
// finished request as done.
void WebRequest::PumpAll() { WebTransfers::Instance().Pump(); }

namespace {
// Transfers advance once per frame, after Update and before routines resume.
[[maybe_unused]] const bool g_stepRegistered =
    (FrameLoop::AddStep(FrameStage::TRANSFERS, "web requests", [] { WebRequest::PumpAll(); }), true);
} // namespace

std::size_t WebRequest::InFlight() { return WebTransfers::Instance().InFlight(); }

bool WebRequest::isDone() const { return _impl->done; }

float WebRequest::progress() const
{
    if (_impl->done)
        return 1.0f;
    if (!_impl->easy)
        return 0.0f;
    // Remains -1 when the server announces no length, and progress then reads 0 until the request
    // is done. With 250 of 1000 bytes it is 0.25.
    curl_off_t total = -1;
    curl_easy_getinfo(_impl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (total <= 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(_impl->response.size()) / static_cast<float>(total));
}

const std::string& WebRequest::url() const { return _impl->url; }
const std::string& WebRequest::method() const { return _impl->method; }
std::int64_t WebRequest::responseCode() const { return _impl->status; }
bool WebRequest::isNetworkError() const { return _impl->networkError; }
const std::string& WebRequest::error() const { return _impl->error; }
// Copies the bytes as they came, without converting any character encoding.
std::string WebRequest::text() const { return std::string(_impl->response.begin(), _impl->response.end()); }
const std::vector<std::uint8_t>& WebRequest::data() const { return _impl->response; }
