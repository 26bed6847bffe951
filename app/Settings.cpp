/*
 * Builds the service settings in layers: the defaults of ServiceSettings, then the JSON file, then
 * the environment, where a later layer replaces an earlier one. Numbers from the file and from the
 * environment go through the same range checks, and a refused value ends the load with a
 * SettingsError. If the file yields none of the three secrets, they are generated and the file is
 * written before the environment is read, so overrides do not reach the disk. The secrets are
 * checked last, on the values that will be used.
 */
#include "app/Settings.h"

#include "engine/io/JsonDepthLimit.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string RandomText(std::size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device; // the system's entropy source
    // Both bounds are inclusive and sizeof counts the terminating zero: 62 characters give a
    // sizeof of 63 and a highest index of 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(alphabet) - 2);
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        out += alphabet[pick(device)];
    return out;
}

// Writes the text to a temporary file and renames it over the target, so a failed write leaves the
// old file as it was. The fsync comes before the rename so that the new name is not given to data
// still waiting to be written. If writing or renaming fails, the temporary file is removed.
void WriteOwnerOnly(const std::filesystem::path& path, const std::string& text)
{
    // settings.json becomes settings.json.tmp in the same folder; a rename within one file system
    // replaces the target in a single step.
    std::filesystem::path temp = path;
    temp += ".tmp";
    // The mode given to open counts only when the file is created. The fchmod after it also
    // narrows a .tmp file left over from an earlier run.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw SettingsError("cannot write " + temp.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take less than it was offered: if 100 of 300 bytes went out, the next round
        // offers the remaining 200.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // Kept at once, since close and unlink can overwrite errno.
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw SettingsError("cannot write " + temp.string() + ": " + std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // With an error_code, rename does not throw, which leaves room to remove the temporary file
    // and report a SettingsError.
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        ::unlink(temp.c_str());
        throw SettingsError("cannot write " + path.string() + ": " + ec.message());
    }
}

// A missing key and a JSON null both give the fallback. An empty text counts as a value and is
// returned as it is.
std::string Text(const nlohmann::json& doc, const char* key, const std::string& fallback)
{
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        throw SettingsError(std::string("settings: \"") + key + "\" must be a text");
    return it->get<std::string>();
}

// The accepted ranges; outside them a value is refused rather than bent into
// something else (a time-out rounded to 0 would wait for ever).
constexpr double kMinTimeoutSeconds = 1;
constexpr double kMaxTimeoutSeconds = 3600;
constexpr std::int64_t kMinAnswerMegabytes = 1;
constexpr std::int64_t kMaxAnswerMegabytes = 4096;
constexpr double kMinFieldOfView = 10;
constexpr double kMaxFieldOfView = 170;
// A settings file is a few hundred bytes; anything near this is no settings file.
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

// `given` is the value as the user wrote it and serves the message only. The result is rounded to
// whole milliseconds: 1.2346 seconds become 1235.
std::chrono::milliseconds TimeoutFrom(double seconds, const std::string& what, const std::string& given)
{
    if (!std::isfinite(seconds) || seconds < kMinTimeoutSeconds || seconds > kMaxTimeoutSeconds)
        throw SettingsError("settings: " + what + " must be a number of seconds from 1 to 3600, not " + given);
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

std::int64_t AnswerLimitFrom(double megabytes, const std::string& what, const std::string& given)
{
    if (!std::isfinite(megabytes) || megabytes != std::floor(megabytes) || megabytes < kMinAnswerMegabytes
        || megabytes > kMaxAnswerMegabytes)
        throw SettingsError("settings: " + what + " must be a whole number of megabytes from 1 to 4096, not " + given);
    // The cast comes before the multiplication so that the product is formed in 64 bits: the upper
    // limit of 4096 gives 4294967296 bytes, too many for 32 bits. A value of 256 gives 268435456.
    return static_cast<std::int64_t>(megabytes) * 1024 * 1024;
}

float FieldOfViewFrom(double degrees, const std::string& what, const std::string& given)
{
    if (!std::isfinite(degrees) || degrees < kMinFieldOfView || degrees > kMaxFieldOfView)
        throw SettingsError("settings: " + what + " must be a number of degrees from 10 to 170, not " + given);
    return static_cast<float>(degrees);
}

// A number in an environment variable: the whole text, nothing around it.
// Anything else reads as NaN, which every range check refuses.
double EnvironmentNumber(const std::string& text)
{
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : std::numeric_limits<double>::quiet_NaN();
}

// A number in the file; `given` is how it reads there.
std::optional<double> FileNumber(const nlohmann::json& doc, const char* key, std::string& given)
{
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null())
        return std::nullopt;
    // Dumped as JSON, so a number wrongly written as a text shows its quotes in the message.
    given = it->dump();
    if (!it->is_number())
        return std::numeric_limits<double>::quiet_NaN(); // refused by the range check
    return it->get<double>();
}

// Lengths are counted in bytes, so a character outside ASCII counts more than once in UTF-8.
void CheckSecrets(const ServiceSettings& s)
{
    if (s.passPhrase.empty())
        throw SettingsError("settings: the pass phrase of the password encryption is empty");
    if (s.salt.size() != 16)
        throw SettingsError("settings: the salt of the password encryption must have 16 characters");
    if (s.initialisationVector.size() != 16)
        throw SettingsError("settings: the initialisation vector of the password encryption must have 16 characters");
}

} // namespace

Settings::Environment Settings::SystemEnvironment()
{
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as not set, so it cannot blank out a value of
        // the file.
        if (!v || !*v)
            return std::nullopt;
        return std::string(v);
    };
}

ServiceSettings Settings::Load(const std::filesystem::path& configFolder, const Environment& environment)
{
    const std::filesystem::path file = configFolder / kFileName;
    ServiceSettings s;
    nlohmann::json doc;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        // The size is tested before the content is read into memory.
        if (std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMaxFileBytes)
            throw SettingsError(file.string() + " is " + std::to_string(size)
                + " bytes, far more than settings take; fix or remove it (it holds the keys of the stored passwords)");
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        // An existing file that could not be opened ends here, because the stream's fail bit is
        // set without the end-of-file bit.
        if (!in.good() && !in.eof())
            throw SettingsError("cannot read " + file.string());
        if (std::string error; !JsonDepthLimit::Parse(buffer.str(), doc, error))
            throw SettingsError(file.string() + " is not valid JSON (" + error
                + "); fix or remove it (it holds the keys of the stored passwords)");
        if (!doc.is_object())
            throw SettingsError(file.string() + " must hold a JSON object");
        // The default already in `s` is the fallback, so a missing key leaves it unchanged.
        s.serverBaseAddress = Text(doc, "serverBaseAddress", s.serverBaseAddress);
        std::string given;
        if (auto v = FileNumber(doc, "requestTimeoutSeconds", given))
            s.requestTimeout = TimeoutFrom(*v, "\"requestTimeoutSeconds\"", given);
        if (auto v = FileNumber(doc, "maxAnswerMegabytes", given))
            s.maxAnswerBytes = AnswerLimitFrom(*v, "\"maxAnswerMegabytes\"", given);
        // The secrets fall back to an empty text instead, which the test for a first start below
        // takes as absent.
        s.passPhrase = Text(doc, "passPhrase", "");
        s.salt = Text(doc, "salt", "");
        s.initialisationVector = Text(doc, "initialisationVector", "");
        s.arCamera = Text(doc, "arCamera", s.arCamera);
        if (auto v = FileNumber(doc, "arCameraFieldOfView", given))
            s.arCameraFieldOfView = FieldOfViewFrom(*v, "\"arCameraFieldOfView\"", given);
    }
    // All three must be absent. If just one or two are, nothing is generated and the file stays as
    // it is, since the present ones may already have been used for stored passwords; the
    // environment must then supply the rest or CheckSecrets throws.
    if (s.passPhrase.empty() && s.salt.empty() && s.initialisationVector.empty()) {
        // First start: made once per installation and kept.
        s.passPhrase = RandomText(20);
        // 16 characters is the length CheckSecrets asks for.
        s.salt = RandomText(16);
        s.initialisationVector = RandomText(16);
        // Starting from the parsed document keeps keys this code does not know. Without a file
        // `doc` is null, and a new object is begun.
        nlohmann::json out = doc.is_object() ? doc : nlohmann::json::object();
        out["serverBaseAddress"] = s.serverBaseAddress;
        // Dividing by 1000.0 keeps fractions: 1500 ms are written as 1.5, which TimeoutFrom turns
        // back into 1500.
        out["requestTimeoutSeconds"] = s.requestTimeout.count() / 1000.0;
        out["maxAnswerMegabytes"] = s.maxAnswerBytes / (1024 * 1024);
        out["passPhrase"] = s.passPhrase;
        out["salt"] = s.salt;
        out["initialisationVector"] = s.initialisationVector;
        out["arCamera"] = s.arCamera;
        out["arCameraFieldOfView"] = s.arCameraFieldOfView;
        std::filesystem::create_directories(configFolder, ec);
        ::chmod(configFolder.c_str(), 0700);
        // Compact: the text grows with the document, never with its depth.
        WriteOwnerOnly(file, out.dump() + "\n");
    }

    if (auto v = environment("VESK_SERVER_URL"))
        s.serverBaseAddress = *v;
    if (auto v = environment("VESK_REQUEST_TIMEOUT"))
        s.requestTimeout = TimeoutFrom(EnvironmentNumber(*v), "VESK_REQUEST_TIMEOUT", "'" + *v + "'");
    if (auto v = environment("VESK_MAX_ANSWER_MEGABYTES"))
        s.maxAnswerBytes = AnswerLimitFrom(EnvironmentNumber(*v), "VESK_MAX_ANSWER_MEGABYTES", "'" + *v + "'");
    if (auto v = environment("VESK_AR_CAMERA"))
        s.arCamera = *v;
    if (auto v = environment("VESK_AR_CAMERA_FOV"))
        s.arCameraFieldOfView = FieldOfViewFrom(EnvironmentNumber(*v), "VESK_AR_CAMERA_FOV", "'" + *v + "'");
    if (auto v = environment("VESK_PASS_PHRASE"))
        s.passPhrase = *v;
    if (auto v = environment("VESK_SALT"))
        s.salt = *v;
    if (auto v = environment("VESK_IV"))
        s.initialisationVector = *v;
    // Has to follow the overrides: a file without a salt is acceptable when VESK_SALT provides
    // one.
    CheckSecrets(s);
    // Removes all trailing slashes, not just one. The test for empty comes first because back()
    // must not be called on an empty string, which is what a text of slashes alone ends as.
    while (!s.serverBaseAddress.empty() && s.serverBaseAddress.back() == '/')
        s.serverBaseAddress.pop_back();
    return s;
}
