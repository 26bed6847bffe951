#include "app/Settings.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string RandomText(std::size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device; // the system's entropy source
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(alphabet) - 2);
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        out += alphabet[pick(device)];
    return out;
}

void WriteOwnerOnly(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw SettingsError("cannot write " + temp.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw SettingsError("cannot write " + temp.string() + ": " + std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        ::unlink(temp.c_str());
        throw SettingsError("cannot write " + path.string() + ": " + ec.message());
    }
}

std::string Text(const nlohmann::json& doc, const char* key, const std::string& fallback)
{
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        throw SettingsError(std::string("settings: \"") + key + "\" must be a text");
    return it->get<std::string>();
}

double Timeout(const std::string& text)
{
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v) || v <= 0)
        throw SettingsError("settings: the request time-out must be a number of seconds above 0, not '" + text + "'");
    return v;
}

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
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (!in.good() && !in.eof())
            throw SettingsError("cannot read " + file.string());
        try {
            doc = nlohmann::json::parse(buffer.str());
        } catch (const nlohmann::json::exception&) {
            throw SettingsError(file.string() + " is not valid JSON; fix or remove it (it holds the keys of the stored passwords)");
        }
        if (!doc.is_object())
            throw SettingsError(file.string() + " must hold a JSON object");
        s.serverBaseAddress = Text(doc, "serverBaseAddress", s.serverBaseAddress);
        if (auto it = doc.find("requestTimeoutSeconds"); it != doc.end() && !it->is_null()) {
            if (!it->is_number() || it->get<double>() <= 0)
                throw SettingsError("settings: \"requestTimeoutSeconds\" must be a number above 0");
            s.requestTimeoutSeconds = it->get<double>();
        }
        s.passPhrase = Text(doc, "passPhrase", "");
        s.salt = Text(doc, "salt", "");
        s.initialisationVector = Text(doc, "initialisationVector", "");
    }
    if (s.passPhrase.empty() && s.salt.empty() && s.initialisationVector.empty()) {
        // First start: made once per installation and kept.
        s.passPhrase = RandomText(20);
        s.salt = RandomText(16);
        s.initialisationVector = RandomText(16);
        nlohmann::json out = doc.is_object() ? doc : nlohmann::json::object();
        out["serverBaseAddress"] = s.serverBaseAddress;
        out["requestTimeoutSeconds"] = s.requestTimeoutSeconds;
        out["passPhrase"] = s.passPhrase;
        out["salt"] = s.salt;
        out["initialisationVector"] = s.initialisationVector;
        std::filesystem::create_directories(configFolder, ec);
        ::chmod(configFolder.c_str(), 0700);
        WriteOwnerOnly(file, out.dump(2) + "\n");
    }

    if (auto v = environment("VESK_SERVER_URL"))
        s.serverBaseAddress = *v;
    if (auto v = environment("VESK_REQUEST_TIMEOUT"))
        s.requestTimeoutSeconds = Timeout(*v);
    if (auto v = environment("VESK_PASS_PHRASE"))
        s.passPhrase = *v;
    if (auto v = environment("VESK_SALT"))
        s.salt = *v;
    if (auto v = environment("VESK_IV"))
        s.initialisationVector = *v;
    CheckSecrets(s);
    while (!s.serverBaseAddress.empty() && s.serverBaseAddress.back() == '/')
        s.serverBaseAddress.pop_back();
    return s;
}
