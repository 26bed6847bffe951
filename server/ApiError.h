#pragma once

#include <stdexcept>
#include <string>

// A refusal of a request: the HTTP status (4xx) and the text of the answer's
// "error" member. Handlers throw it; the router turns it into the answer.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message) : std::runtime_error(message), _status(status) {}
    int status() const { return _status; }

private:
    int _status;
};
