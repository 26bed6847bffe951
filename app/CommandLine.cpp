#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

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
            c.runSeconds = ParseSeconds(args[++i]);
        } else if (a.rfind("--run-seconds=", 0) == 0)
            c.runSeconds = ParseSeconds(a.substr(14));
        else
            throw std::invalid_argument("unknown argument '" + a + "' (see --help)");
    }
    return c;
}

const char* CommandLine::Usage()
{
    return "usage: configurator [--viewer] [--headless] [--run-seconds S] [--help]\n"
           "  --viewer         run the viewer edition (default: the editor edition)\n"
           "  --headless       run without a window\n"
           "  --run-seconds S  end the run with exit code 0 after S seconds\n"
           "  --help           show this text\n";
}
