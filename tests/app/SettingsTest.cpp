#include "app/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::map<std::string, std::string> env;
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("vesk-settings-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    Settings::Environment Env()
    {
        return [this](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end())
                return std::nullopt;
            return it->second;
        };
    }
    std::string FileText()
    {
        std::ifstream in(folder / Settings::kFileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SettingsTest, FirstStartMakesSecretsOnceAndKeepsThemOwnerOnly)
{
    ServiceSettings first = Settings::Load(folder, Env());
    EXPECT_EQ(first.passPhrase.size(), 20u);
    EXPECT_EQ(first.salt.size(), 16u);
    EXPECT_EQ(first.initialisationVector.size(), 16u);
    EXPECT_DOUBLE_EQ(first.requestTimeoutSeconds, 30.0);

    struct stat st {};
    ASSERT_EQ(::stat((folder / Settings::kFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ServiceSettings second = Settings::Load(folder, Env());
    EXPECT_EQ(second.passPhrase, first.passPhrase);
    EXPECT_EQ(second.salt, first.salt);
    EXPECT_EQ(second.initialisationVector, first.initialisationVector);

    std::filesystem::remove_all(folder);
    ServiceSettings other = Settings::Load(folder, Env());
    EXPECT_NE(other.passPhrase, first.passPhrase); // random per installation
}

TEST_F(SettingsTest, EnvironmentOverridesTheFile)
{
    Settings::Load(folder, Env());
    env = {{"VESK_SERVER_URL", "https://configurator.example/"},
           {"VESK_REQUEST_TIMEOUT", "5"},
           {"VESK_PASS_PHRASE", "p"},
           {"VESK_SALT", "0123456789abcdef"},
           {"VESK_IV", "fedcba9876543210"}};
    ServiceSettings s = Settings::Load(folder, Env());
    EXPECT_EQ(s.serverBaseAddress, "https://configurator.example");
    EXPECT_DOUBLE_EQ(s.requestTimeoutSeconds, 5.0);
    EXPECT_EQ(s.passPhrase, "p");
    EXPECT_EQ(s.salt, "0123456789abcdef");
    EXPECT_EQ(s.initialisationVector, "fedcba9876543210");
}

TEST_F(SettingsTest, BadFilesAndValuesAreErrorsThatChangeNothing)
{
    std::filesystem::create_directories(folder);
    const std::string broken = "{ not json";
    std::ofstream(folder / Settings::kFileName) << broken;
    EXPECT_THROW(Settings::Load(folder, Env()), SettingsError);
    EXPECT_EQ(FileText(), broken);

    std::ofstream(folder / Settings::kFileName, std::ios::trunc)
        << R"({"passPhrase":"x","salt":"short","initialisationVector":"0123456789abcdef"})";
    EXPECT_THROW(Settings::Load(folder, Env()), SettingsError);

    std::filesystem::remove_all(folder);
    env = {{"VESK_REQUEST_TIMEOUT", "soon"}};
    EXPECT_THROW(Settings::Load(folder, Env()), SettingsError);
}

} // namespace
