#pragma once

#include <stdexcept>

// A localization document that cannot be read at all: text that is not
// JSON, or JSON that is not an object with an "items" array. Loading such a
// document changes nothing and publishes nothing; at start-up it stops the
// start with this message.
class LocalizationDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
