#pragma once

#include <httplib.h>

struct FrontExchange;

// The HTTP library's routing, request parsing and answer writing, fed one
// request at a time by the connection front instead of reading sockets itself.
class HttpRouter : public httplib::Server {
public:
    // Parses the request, runs its route and writes the answer; returns true
    // when the connection may serve another request.
    bool Answer(FrontExchange& exchange);
};
