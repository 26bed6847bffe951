// Answers of the configuration server, read as each record the client reads
// from one. Any input either fails with JsonError or reads as a record whose
// written form reads back and writes to the same text.

#include "engine/io/Json.h"
#include "services/online/RecordJson.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template <class T>
void Check(std::string_view text, const char* name)
{
    T record;
    try {
        record = Json::Parse<T>(text);
    } catch (const JsonError&) {
        return;
    }
    std::string written;
    try {
        written = Json::Write(record);
    } catch (const JsonError&) {
        return; // a text member that is not UTF-8 cannot be written, by design
    }
    try {
        if (Json::Write(Json::Parse<T>(written)) != written) {
            std::fprintf(stderr, "a %s read back from its written form writes differently\n", name);
            std::abort();
        }
    } catch (const JsonError& e) {
        std::fprintf(stderr, "a %s that was written cannot be read again: %s\n", name, e.what());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check<Session>(text, "Session");
    Check<User>(text, "User");
    Check<DataSyncronize>(text, "DataSyncronize");
    Check<Configuraciones>(text, "Configuraciones");
    Check<Configuracion>(text, "Configuracion");
    Check<CustomLineDatas>(text, "CustomLineDatas");
    Check<RenameResponseList>(text, "RenameResponseList");
    Check<ProyectoAsignado>(text, "ProyectoAsignado");
    return 0;
}
