/*
 * Turns the argument list into a CommandLine in one pass from left to right, and holds the help
 * text. An option with a value takes it from the next argument or from behind an equals sign. A
 * bad argument ends the pass with an exception, so the caller gets a complete result or none.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// from_chars ignores the locale and accepts neither leading blanks nor a plus sign. The test of
// ptr refuses trailing text such as "5s"; isfinite refuses "inf" and "nan", which from_chars
// itself would read.
double ParseSeconds(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0)
        throw std::invalid_argument("--run-seconds needs a number of seconds, 0 or more, not '" + text + "'");
    return value;
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args)
{
    CommandLine c;
    // --help only sets a flag, so a wrong argument after it still throws. When an option is
    // repeated, the last value stays.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--viewer")
            c.viewer = true;
        else if (a == "--headless")
            c.headless = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--run-seconds") {
            if (i + 1 >= args.size())
                throw std::invalid_argument("--run-seconds needs a number of seconds");
            // Stepping i here keeps the loop from reading the value as an argument of its own.
            c.runSeconds = ParseSeconds(args[++i]);
        } else if (a.rfind("--run-seconds=", 0) == 0)
            c.runSeconds = ParseSeconds(a.substr(14));
        else if (a == "--screenshot") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw std::invalid_argument("--screenshot needs the path of a PNG file");
            c.screenshotPath = args[++i];
        } else if (a.rfind("--screenshot=", 0) == 0) {
            // "--screenshot=" has 13 characters, so this size means that nothing follows the
            // equals sign. The same holds for 12 and "--ar-camera=" below.
            if (a.size() == 13)
                throw std::invalid_argument("--screenshot needs the path of a PNG file");
            c.screenshotPath = a.substr(13);
        } else if (a == "--ar-camera") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw std::invalid_argument("--ar-camera needs a video device, a video file or a folder of PNG frames");
            c.arCamera = args[++i];
        } else if (a.rfind("--ar-camera=", 0) == 0) {
            if (a.size() == 12)
                throw std::invalid_argument("--ar-camera needs a video device, a video file or a folder of PNG frames");
            c.arCamera = a.substr(12);
        } else if (a == "--touch-from-mouse")
            c.touchFromMouse = true;
        else
            throw std::invalid_argument("unknown argument '" + a + "' (see --help)");
    }
    // Tested after the loop, so the pair is refused in either order.
    if (c.screenshotPath && c.headless)
        throw std::invalid_argument("--screenshot needs the window: it cannot go with --headless");
    return c;
}

const char* CommandLine::Usage()
{
    return "usage: configurator [--viewer] [--headless] [--run-seconds S] [--screenshot PATH]\n"
           "                    [--touch-from-mouse] [--ar-camera SOURCE] [--help]\n"
           "  --viewer         run the viewer edition (default: the editor edition)\n"
           "  --headless       run without a window\n"
           "  --run-seconds S  end the run with exit code 0 after S seconds\n"
           "  --screenshot PATH  write the window's last frame as PNG when the run ends\n"
           "  --touch-from-mouse  the left mouse button also acts as a finger on a touch screen;\n"
           "                   a right-drag moves two fingers mirrored about its start\n"
           "  --ar-camera SOURCE  the AR camera: /dev/videoN, a video file or a folder of numbered\n"
           "                   PNG frames (default: the first video device that opens)\n"
           "  --help           show this text\n";
}
