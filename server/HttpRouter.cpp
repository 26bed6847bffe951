#include "server/HttpRouter.h"

#include "server/ConnectionFront.h"

#include <algorithm>
#include <cstring>

namespace {

// The library's view of one request: its bytes to read, the front's writer
// for the answer.
class ExchangeStream : public httplib::Stream {
public:
    explicit ExchangeStream(FrontExchange& exchange) : _exchange(exchange) {}

    bool is_readable() const override { return _read < _exchange.request.size(); }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, size_t size) override
    {
        std::size_t n = std::min(size, _exchange.request.size() - _read);
        std::memcpy(ptr, _exchange.request.data() + _read, n);
        _read += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        std::string_view data(ptr, size);
        // The front answered "100-continue" itself while the body arrived; the
        // whole request is here, so the library's interim answer is dropped.
        if (!_wrote && data.rfind("HTTP/1.1 100 ", 0) == 0)
            return static_cast<ssize_t>(size);
        _wrote = true;
        return _exchange.write(data) ? static_cast<ssize_t>(size) : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = _exchange.remoteAddress;
        port = _exchange.remotePort;
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = _exchange.localAddress;
        port = _exchange.localPort;
    }

    socket_t socket() const override { return _exchange.socket; }

private:
    FrontExchange& _exchange;
    std::size_t _read = 0;
    bool _wrote = false;
};

} // namespace

bool HttpRouter::Answer(FrontExchange& exchange)
{
    ExchangeStream stream(exchange);
    bool closed = false;
    bool answered = process_request(stream, exchange.lastOnConnection, closed, {});
    return answered && !closed;
}
