// The localization document as the packaged database holds it. Any input
// either fails with LocalizationDocumentError or reads as items that each
// have a key.

#include "engine/log/Log.h"
#include "services/localization/LocalizationData.h"
#include "services/localization/LocalizationDocumentError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::SetEchoToStderr(false); // items left out are logged: keep the run quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LocalizationData document;
    try {
        document = LocalizationData::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const LocalizationDocumentError&) {
        return 0;
    }
    for (const LocalizationItem& item : document.items) {
        if (item.key.empty()) {
            std::fprintf(stderr, "an item without a key was read\n");
            std::abort();
        }
    }
    return 0;
}
