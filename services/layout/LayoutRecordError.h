#pragma once

#include <stdexcept>

// A layout record or item list that cannot be read or written.
class LayoutRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
