#pragma once

#include <stdexcept>

// A camera source that cannot be opened or a reference-image library that
// cannot be read; the message says which and why.
class ARError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
