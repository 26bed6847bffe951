#pragma once

#include <stdexcept>

// JSON text that does not parse, that is not the object a record expects, or
// a member whose value has another JSON type than the record's member; also a
// record whose text cannot be written (a string that is not UTF-8). The
// message names the member by its path ("data[2].id").
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
