/*
 * Turns localization JSON into a list of key and value pairs, with two levels of failure. A fault
 * in the document as a whole throws LocalizationDocumentError, while a fault in one item costs
 * only that item and a log warning. Repeated keys are not looked for here and come out in document
 * order.
 */
#include "services/localization/LocalizationData.h"

#include "engine/log/Log.h"
#include "services/localization/LocalizationDocumentError.h"

#include <nlohmann/json.hpp>

#include <string>

LocalizationData LocalizationData::Parse(std::string_view dataAsJson)
{
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(dataAsJson);
    } catch (const nlohmann::json::exception& e) { // a syntax error, or a number beyond a double
        throw LocalizationDocumentError(std::string("The localization document is not JSON: ") + e.what());
    }
    if (!document.is_object())
        throw LocalizationDocumentError("The localization document is not a JSON object");

    LocalizationData data;
    auto items = document.find("items");
    if (items == document.end() || items->is_null())
        return data;
    if (!items->is_array())
        throw LocalizationDocumentError("The localization document's \"items\" member is not an array");

    std::size_t index = 0;
    for (const nlohmann::json& item : *items) {
        // The index advances before the checks, so it stays the item's position in the array: if
        // item 0 is skipped, the next one is still named item 1.
        const std::string where = "Localization item " + std::to_string(index++);
        if (!item.is_object()) {
            Log::Warning(where + " is not an object; skipped");
            continue;
        }
        auto key = item.find("key");
        // is_string has to be tested before get_ref, which throws for a value of another type.
        if (key == item.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
            Log::Warning(where + " has no key; skipped");
            continue;
        }
        LocalizationItem entry;
        entry.key = key->get<std::string>();
        auto value = item.find("value");
        // An absent or null value keeps the entry, with its default empty text.
        if (value != item.end() && !value->is_null()) {
            if (!value->is_string()) {
                Log::Warning(where + " (\"" + entry.key + "\") has a value that is not text; skipped");
                continue;
            }
            entry.value = value->get<std::string>();
        }
        data.items.push_back(std::move(entry));
    }
    return data;
}
