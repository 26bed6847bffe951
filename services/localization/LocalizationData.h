#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entry of the localization document.
struct LocalizationItem {
    std::string key;
    std::string value;
};

// The localization document {"items":[{"key":…,"value":…}]}.
struct LocalizationData {
    std::vector<LocalizationItem> items;

    // Reads a document. Only "items" and each item's "key" and "value" are
    // read; other members are ignored, a missing "items" reads as none and a
    // missing "value" as the empty text. An item that is not an object, or
    // whose key is missing, empty or not a string, or whose value is not a
    // string, is left out with a warning in the log. Throws
    // LocalizationDocumentError for text that is not JSON, a document that
    // is not an object, and an "items" member that is not an array.
    static LocalizationData Parse(std::string_view dataAsJson);
};
