/*
 * Checks how Settings::Load combines a JSON file with environment variables into a
 * ServiceSettings, and how ARSettings and the built program act on the result. The fixture gives
 * each test a folder named after it and a map that stands in for the environment, so direct loads
 * take their variables from the test alone. A test first fills env or writes the file, then loads,
 * then compares the returned values and the file's text. The last test works from outside instead:
 * it runs the configurator through a shell and judges its exit code and output.
 */
#include "app/CommandLine.h"
#include "app/ConfiguratorApp.h"
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Absent when a test begins, since SetUp only deletes it. A test that writes the file itself
    // must create the folder first or let Load do so.
    std::filesystem::path folder;
    // Looked up at the moment of each call, so a test may replace the map between two loads. A
    // name missing here counts as unset.
    std::map<std::string, std::string> env;
    void SetUp() override
    {
        // The process id and the test's name keep test programs that run side by side out of each
        // other's files. A leftover from an earlier process with the same id is removed next.
        folder = std::filesystem::temp_directory_path() /
                 ("vesk-settings-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    Settings::Environment Env()
    {
        // Captures the fixture, so the returned function must not outlive the test. A missing
        // variable gives nullopt, which stays distinct from one set to an empty text.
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
        // A file that cannot be opened reads as an empty string, not as an error.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SettingsTest, FirstStartMakesSecretsOnceAndKeepsThemOwnerOnly)
{
    ServiceSettings first = Settings::Load(folder, Env());
    EXPECT_EQ(first.passPhrase.size(), 20u);
    EXPECT_EQ(first.salt.size(), 16u);
    EXPECT_EQ(first.initialisationVector.size(), 16u);
    EXPECT_EQ(first.requestTimeout, std::chrono::seconds(30));
    // The file counts megabytes and the settings count bytes: 256 * 1024 * 1024 is 268,435,456.
    EXPECT_EQ(first.maxAnswerBytes, 256LL * 1024 * 1024);
    // Written compact, every key on one line.
    EXPECT_EQ(FileText().find('\n'), FileText().size() - 1);
    EXPECT_NE(FileText().find("\"maxAnswerMegabytes\":256"), std::string::npos) << FileText();

    struct stat st {};
    ASSERT_EQ(::stat((folder / Settings::kFileName).c_str(), &st), 0);
    // The mask drops the file type and leaves the permission bits. 0600 is read and write for the
    // owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Nothing was removed in between, so this load must find the stored secrets and return them
    // instead of drawing new ones.
    ServiceSettings second = Settings::Load(folder, Env());
    EXPECT_EQ(second.passPhrase, first.passPhrase);
    EXPECT_EQ(second.salt, first.salt);
    EXPECT_EQ(second.initialisationVector, first.initialisationVector);

    // With the folder gone, the next load is a first start again.
    std::filesystem::remove_all(folder);
    ServiceSettings other = Settings::Load(folder, Env());
    EXPECT_NE(other.passPhrase, first.passPhrase); // random per installation
}

TEST_F(SettingsTest, EnvironmentOverridesTheFile)
{
    // Writes a file with generated secrets and default limits, so every override below has a
    // stored or default value to beat.
    Settings::Load(folder, Env());
    env = {{"VESK_SERVER_URL", "https://configurator.example/"},
           {"VESK_REQUEST_TIMEOUT", "5.5"},
           {"VESK_MAX_ANSWER_MEGABYTES", "64"},
           {"VESK_PASS_PHRASE", "p"},
           {"VESK_SALT", "0123456789abcdef"},
           {"VESK_IV", "fedcba9876543210"}};
    ServiceSettings s = Settings::Load(folder, Env());
    // The variable ends in a slash and the loaded address does not.
    EXPECT_EQ(s.serverBaseAddress, "https://configurator.example");
    // Fractions of a second survive: 5.5 s becomes 5500 ms.
    EXPECT_EQ(s.requestTimeout, std::chrono::milliseconds(5500));
    EXPECT_EQ(s.maxAnswerBytes, 64LL * 1024 * 1024);
    EXPECT_EQ(s.passPhrase, "p");
    EXPECT_EQ(s.salt, "0123456789abcdef");
    EXPECT_EQ(s.initialisationVector, "fedcba9876543210");
}

// The AR camera: the settings file names it, the environment overrides the
// file, and --ar-camera overrides both; without any, the first video device.
TEST_F(SettingsTest, TheARCameraComesFromTheCommandLineElseTheSettings)
{
    // Only joined into the expected library path; the test creates no such folder.
    const std::filesystem::path package = "/opt/vesk/package";
    ServiceSettings first = Settings::Load(folder, Env());
    EXPECT_EQ(first.arCamera, "");
    EXPECT_EQ(first.arCameraFieldOfView, 60.0f);
    EXPECT_NE(FileText().find("\"arCamera\":\"\""), std::string::npos) << FileText();
    XRSettings none = ARSettings(CommandLine::Parse({"--viewer"}), first, package);
    EXPECT_EQ(none.cameraSource, "");
    EXPECT_EQ(none.defaultHorizontalFieldOfView, 60.0f);
    EXPECT_EQ(none.libraryFile, package / "ar" / "images.json");

    // Replaces the whole file, so the secrets have to be given again beside the two camera keys.
    // The temporary stream closes at the end of the statement, which puts the text on disk before
    // the next load.
    std::ofstream(folder / Settings::kFileName, std::ios::trunc)
        << R"({"passPhrase":"pass phrase 01234567","salt":"0123456789abcdef","initialisationVector":"fedcba9876543210",)"
        << R"("arCamera":"/srv/frames/desk","arCameraFieldOfView":72.5})";
    ServiceSettings fromFile = Settings::Load(folder, Env());
    EXPECT_EQ(fromFile.arCamera, "/srv/frames/desk");
    // Exact comparison is sound here because 72.5, like 60 and 48, has an exact float value.
    EXPECT_EQ(fromFile.arCameraFieldOfView, 72.5f);
    XRSettings byFile = ARSettings(CommandLine::Parse({"--viewer"}), fromFile, package);
    EXPECT_EQ(byFile.cameraSource, "/srv/frames/desk");
    EXPECT_EQ(byFile.defaultHorizontalFieldOfView, 72.5f);

    // The file still names the desk folder and 72.5 degrees, so getting these values back shows
    // that the environment wins.
    env = {{"VESK_AR_CAMERA", "/dev/video2"}, {"VESK_AR_CAMERA_FOV", "48"}};
    ServiceSettings fromEnvironment = Settings::Load(folder, Env());
    EXPECT_EQ(fromEnvironment.arCamera, "/dev/video2");
    EXPECT_EQ(fromEnvironment.arCameraFieldOfView, 48.0f);
    // The option replaces the camera alone; the field of view still comes from the settings, here
    // 48.
    XRSettings byCommandLine = ARSettings(CommandLine::Parse({"--viewer", "--ar-camera", "/tmp/walk.mp4"}), fromEnvironment, package);
    EXPECT_EQ(byCommandLine.cameraSource, "/tmp/walk.mp4");
    EXPECT_EQ(byCommandLine.defaultHorizontalFieldOfView, 48.0f);
}

TEST_F(SettingsTest, BadFilesAndValuesAreErrorsThatChangeNothing)
{
    std::filesystem::create_directories(folder);
    const std::string broken = "{ not json";
    std::ofstream(folder / Settings::kFileName) << broken;
    EXPECT_THROW(Settings::Load(folder, Env()), SettingsError);
    // A failed load must leave the text as it was, not write defaults over a file its owner may
    // want to repair.
    EXPECT_EQ(FileText(), broken);

    // Sound JSON with all three secrets present, but the salt has five characters where the
    // accepted ones in these tests have sixteen.
    std::ofstream(folder / Settings::kFileName, std::ios::trunc)
        << R"({"passPhrase":"x","salt":"short","initialisationVector":"0123456789abcdef"})";
    EXPECT_THROW(Settings::Load(folder, Env()), SettingsError);

    // Without a file, the time-out that is not a number is the one thing left to refuse.
    std::filesystem::remove_all(folder);
    env = {{"VESK_REQUEST_TIMEOUT", "soon"}};
    EXPECT_THROW(Settings::Load(folder, Env()), SettingsError);
}

TEST_F(SettingsTest, HostileFilesAndValuesStopWithAClearMessageAndChangeNothing)
{
    // Members without the outer braces, so a case can append one bad member and close the object.
    // As the secrets are complete, the refusal must come from what was appended.
    const std::string keys = R"("passPhrase":"pass phrase 01234567","salt":"0123456789abcdef","initialisationVector":"fedcba9876543210")";
    struct Case {
        const char* name;
        std::string file;                             // empty: no file
        std::map<std::string, std::string> environment;
        std::string message;                          // a part of the error's text
    };
    // Several values sit just past a limit, such as 3601 seconds and 4097 megabytes. Values from
    // the environment are expected in single quotes, as in '0.3', and numbers from the file
    // without them.
    const Case cases[] = {
        {"100,000 levels of arrays", std::string(100000, '['), {}, "nests deeper than 64 levels"},
        {"10,000 levels inside an object", "{\"x\":" + std::string(10000, '[') + std::string(10000, ']') + "}", {},
            "nests deeper than 64 levels"},
        {"a file far larger than settings", "{" + keys + ",\"pad\":\"" + std::string(2 * 1024 * 1024, 'p') + "\"}", {},
            "far more than settings take"},
        {"time-out 0.3 in the file", "{" + keys + ",\"requestTimeoutSeconds\":0.3}", {}, "from 1 to 3600, not 0.3"},
        {"time-out 1e10 in the file", "{" + keys + ",\"requestTimeoutSeconds\":1e10}", {}, "from 1 to 3600"},
        {"negative time-out in the file", "{" + keys + ",\"requestTimeoutSeconds\":-5}", {}, "from 1 to 3600, not -5"},
        {"time-out as text in the file", "{" + keys + ",\"requestTimeoutSeconds\":\"30\"}", {}, "from 1 to 3600"},
        {"time-out 0.3 in the environment", "", {{"VESK_REQUEST_TIMEOUT", "0.3"}}, "VESK_REQUEST_TIMEOUT must be a number of seconds from 1 to 3600, not '0.3'"},
        {"time-out 1e10 in the environment", "", {{"VESK_REQUEST_TIMEOUT", "1e10"}}, "not '1e10'"},
        {"time-out NaN in the environment", "", {{"VESK_REQUEST_TIMEOUT", "nan"}}, "not 'nan'"},
        {"negative time-out in the environment", "", {{"VESK_REQUEST_TIMEOUT", "-1"}}, "not '-1'"},
        {"time-out of an hour and a second", "", {{"VESK_REQUEST_TIMEOUT", "3601"}}, "not '3601'"},
        {"answer limit 0 in the file", "{" + keys + ",\"maxAnswerMegabytes\":0}", {}, "from 1 to 4096, not 0"},
        {"fractional answer limit in the file", "{" + keys + ",\"maxAnswerMegabytes\":1.5}", {}, "whole number of megabytes"},
        {"answer limit beyond 4 GiB", "", {{"VESK_MAX_ANSWER_MEGABYTES", "4097"}}, "not '4097'"},
        {"negative answer limit", "", {{"VESK_MAX_ANSWER_MEGABYTES", "-256"}}, "not '-256'"},
        {"answer limit as words", "", {{"VESK_MAX_ANSWER_MEGABYTES", "lots"}}, "not 'lots'"},
        {"AR camera as a number in the file", "{" + keys + ",\"arCamera\":3}", {}, "\"arCamera\" must be a text"},
        {"AR field of view 0 in the file", "{" + keys + ",\"arCameraFieldOfView\":0}", {}, "from 10 to 170, not 0"},
        {"AR field of view 180 in the file", "{" + keys + ",\"arCameraFieldOfView\":180}", {}, "from 10 to 170, not 180"},
        {"AR field of view as text in the file", "{" + keys + ",\"arCameraFieldOfView\":\"wide\"}", {}, "from 10 to 170"},
        {"AR field of view as words", "", {{"VESK_AR_CAMERA_FOV", "wide"}}, "VESK_AR_CAMERA_FOV must be a number of degrees from 10 to 170, not 'wide'"},
        {"AR field of view NaN", "", {{"VESK_AR_CAMERA_FOV", "nan"}}, "not 'nan'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty folder, or a file left by the case before would be loaded in
        // its place.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (!c.file.empty())
            std::ofstream(folder / Settings::kFileName, std::ios::binary) << c.file;
        env = c.environment;
        // Caught by hand because the message is checked as well as the type. An exception of
        // another type leaves the loop and fails the test.
        try {
            Settings::Load(folder, Env());
            // Without this line a load that accepts the bad value would pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        if (!c.file.empty()) {
            EXPECT_EQ(FileText(), c.file);
        }
    }
}

TEST_F(SettingsTest, TheEdgesOfTheRangesAreAccepted)
{
    // The first element spells out its type so that the list's type can be deduced; the others
    // then convert to it. Each pair holds seconds as text and the expected milliseconds.
    for (const auto& [timeout, expected] : {std::pair<const char*, long> {"1", 1000}, {"3600", 3'600'000}, {"2.5", 2500}}) {
        env = {{"VESK_REQUEST_TIMEOUT", timeout}, {"VESK_MAX_ANSWER_MEGABYTES", "4096"}};
        ServiceSettings s = Settings::Load(folder, Env());
        EXPECT_EQ(s.requestTimeout.count(), expected) << timeout;
        // 4096 megabytes are 4,294,967,296 bytes, more than 32 bits hold, hence the LL in the
        // product.
        EXPECT_EQ(s.maxAnswerBytes, 4096LL * 1024 * 1024);
    }
}

// The program itself: a settings file it cannot use ends the start with exit
// code 1 and the reason on its standard error, before any window or database.
TEST_F(SettingsTest, TheProgramStopsOnUnusableSettingsWithExitCodeOneAndTheReason)
{
    struct Case {
        const char* name;
        std::string file;
        // At most one NAME=value word. It goes into the shell command unquoted, so it must hold no
        // spaces or shell characters.
        std::string environment;
        std::string message;
    };
    const Case cases[] = {
        {"nested settings", std::string(100000, '['), "", "nests deeper than 64 levels"},
        {"time-out 0.3", "", "VESK_REQUEST_TIMEOUT=0.3", "VESK_REQUEST_TIMEOUT must be a number of seconds from 1 to 3600, not '0.3'"},
        {"time-out 1e10", "", "VESK_REQUEST_TIMEOUT=1e10", "not '1e10'"},
        {"answer limit 0", "", "VESK_MAX_ANSWER_MEGABYTES=0", "whole number of megabytes from 1 to 4096, not '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        // The program looks for its file in this subfolder of XDG_CONFIG_HOME, which the command
        // below points at the test's folder.
        std::filesystem::path config = folder / "config" / "veskConfigurator";
        std::filesystem::create_directories(config);
        if (!c.file.empty())
            std::ofstream(config / Settings::kFileName, std::ios::binary) << c.file;
        // The -u options drop values inherited from whoever runs the tests, and the case's own
        // assignment comes after them. Both XDG folders lie inside the test's folder, so the
        // user's real settings and data stay out of it. Standard error is merged into the pipe
        // because the reason is printed there.
        std::string command = "env -u VESK_REQUEST_TIMEOUT -u VESK_MAX_ANSWER_MEGABYTES XDG_CONFIG_HOME='" + (folder / "config").string()
            + "' XDG_DATA_HOME='" + (folder / "data").string() + "' " + c.environment + " '" VESK_BINARY_DIR
              "/configurator' --headless --run-seconds 0 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        // Reads until the program closes its end. Waiting in pclose with output still unread could
        // leave the program blocked on a full pipe.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        int status = ::pclose(pipe);
        // The exit code has a meaning only after a normal exit, so this has to be checked first.
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 1) << output;
        EXPECT_NE(output.find("configurator: "), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // The nested file is 100,000 characters long, so this limit also shows that the error does
        // not repeat the file's content.
        EXPECT_LT(output.size(), 2000u);
        if (!c.file.empty()) {
            std::ifstream in(config / Settings::kFileName, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file);
        }
    }
}

} // namespace
