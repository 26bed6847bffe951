/*
 * Walks one request through phases as its bytes arrive: ReadHead finds the end of the head and
 * selects a counted body, a chunked body or none, and ReadChunked then goes from chunk to chunk.
 * Between calls the object keeps offsets and counters but no view, so the caller may move its
 * buffer, yet must pass at least as many bytes as before. A default Verdict asks for more bytes.
 * Complete and Refused both leave the phase at Done, and Reset has to come before the next
 * request, whose first byte must then start the view.
 */
#include "server/RequestFramer.h"

#include "server/HexDigit.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// Longest chunk-size or trailer line (with its CRLF) accepted.
constexpr std::size_t MAX_CHUNK_LINE = 1024;

bool SameLetters(std::string_view a, std::string_view b)
{
    // The characters go to tolower as unsigned char, because a negative char value would be
    // undefined there.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool SpaceOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && SpaceOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && SpaceOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

void RequestFramer::Reset()
{
    _phase = Phase::Head;
    _lineEnd = 0;
    _haveLine = false;
    _scanned = 0;
    _cursor = 0;
    _length = 0;
    _bodyBytes = 0;
    _overhead = 0;
    _expectContinue = false;
}

RequestFramer::Verdict RequestFramer::Refuse(int status)
{
    _phase = Phase::Done;
    return {State::Refused, 0, status};
}

// One call can pass through several phases: once ReadHead has settled the kind of body, the bytes
// already received behind the head are examined at once. A call after Done without Reset reaches
// the default case of ReadChunked and is refused with 400.
RequestFramer::Verdict RequestFramer::Advance(std::string_view bytes)
{
    if (_phase == Phase::Head) {
        Verdict head = ReadHead(bytes);
        if (_phase == Phase::Head || _phase == Phase::Done)
            return head;
    }
    if (_phase == Phase::Length) {
        // Subtracting, rather than adding _cursor and _length, keeps a large length from
        // overflowing the test.
        if (bytes.size() - _cursor < _length)
            return {};
        _phase = Phase::Done;
        return {State::Complete, _cursor + static_cast<std::size_t>(_length), 0};
    }
    return ReadChunked(bytes);
}

RequestFramer::Verdict RequestFramer::ReadHead(std::string_view bytes)
{
    if (!_haveLine) {
        std::size_t found = bytes.find('\n', _scanned);
        if (found == std::string_view::npos) {
            _scanned = bytes.size();
            return bytes.size() > _limits.maxHeadBytes ? Refuse(414) : Verdict {};
        }
        _haveLine = true;
        _lineEnd = found;
        _scanned = found;
    }
    std::size_t lineEnd = _lineEnd;
    if (lineEnd >= _limits.maxHeadBytes)
        return Refuse(414);

    // The head ends at the first empty line ("\r\n") after the request line.
    std::size_t from = std::max(lineEnd, _scanned);
    std::size_t blank = bytes.find("\n\r\n", from);
    if (blank == std::string_view::npos) {
        // The last two bytes may be the start of "\n\r\n" and are searched again: after 100 bytes
        // the next search starts at 98.
        _scanned = std::max(lineEnd, bytes.size() >= 2 ? bytes.size() - 2 : 0);
        return bytes.size() > _limits.maxHeadBytes ? Refuse(431) : Verdict {};
    }
    std::size_t headEnd = blank + 3;
    if (headEnd > _limits.maxHeadBytes)
        return Refuse(431);

    // The fields that decide where the body ends. Lines without CRLF are no
    // fields (the request parser skips them too).
    bool hasLength = false, lengthTooLarge = false, chunked = false;
    int encodings = 0;
    std::uint64_t length = 0;
    // When no field follows the request line, blank equals lineEnd and the loop does not run.
    for (std::size_t start = lineEnd + 1; start < blank + 1;) {
        std::size_t end = bytes.find('\n', start);
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.back() != '\r')
            continue;
        line.remove_suffix(1);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, colon);
        std::string_view value = Trimmed(line.substr(colon + 1));
        if (SameLetters(name, "Content-Length")) {
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
                return Refuse(400);
            std::uint64_t parsed = 0;
            bool huge = false;
            for (char c : value) {
                // Stops before the next step could overflow: from 1844674407370955160, times ten
                // plus 9 gives 18446744073709551609, which still fits in 64 bits.
                if (parsed > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
                    huge = true;
                    break;
                }
                parsed = parsed * 10 + static_cast<std::uint64_t>(c - '0');
            }
            // Repeated lengths must agree as numbers: 5 and 05 pass, 5 and 6 are refused.
            if (hasLength && (huge || lengthTooLarge || parsed != length))
                return Refuse(400);
            hasLength = true;
            lengthTooLarge = lengthTooLarge || huge;
            length = parsed;
        } else if (SameLetters(name, "Transfer-Encoding")) {
            ++encodings;
            if (!SameLetters(value, "chunked"))
                return Refuse(400);
            chunked = true;
        } else if (SameLetters(name, "Expect")) {
            _expectContinue = SameLetters(value, "100-continue");
        }
    }
    // Two framing rules at once would leave the end of the body ambiguous.
    if (encodings > 1 || (chunked && hasLength))
        return Refuse(400);

    _cursor = headEnd;
    if (chunked) {
        _phase = Phase::ChunkSize;
        return {};
    }
    if (lengthTooLarge || length > _limits.maxBodyBytes)
        return Refuse(413);
    if (length > 0) {
        _phase = Phase::Length;
        _length = length;
        return {};
    }
    _phase = Phase::Done;
    return {State::Complete, headEnd, 0};
}

RequestFramer::Verdict RequestFramer::ReadChunked(std::string_view bytes)
{
    while (true) {
        switch (_phase) {
        case Phase::ChunkSize: {
            std::size_t end = bytes.find('\n', _cursor);
            if (end == std::string_view::npos)
                return bytes.size() - _cursor > MAX_CHUNK_LINE ? Refuse(400) : Verdict {};
            std::string_view line = bytes.substr(_cursor, end - _cursor);
            if (line.size() + 1 > MAX_CHUNK_LINE || line.empty() || line.back() != '\r')
                return Refuse(400);
            line.remove_suffix(1);
            std::uint64_t size = 0;
            std::size_t digits = 0;
            for (; digits < line.size() && HexDigit(line[digits]) >= 0; ++digits) {
                // At most 15 digits, leading zeros included, keep size below 2^60, so the
                // multiplication by 16 cannot overflow.
                if (digits == 15)
                    return Refuse(413);
                size = size * 16 + static_cast<std::uint64_t>(HexDigit(line[digits]));
            }
            std::string_view rest = Trimmed(line.substr(digits));
            if (digits == 0 || (!rest.empty() && rest.front() != ';'))
                return Refuse(400);
            // Counts all that is not body data, so many tiny chunks also reach a limit. For
            // "5\r\nhello\r\n0\r\n\r\n" the overhead is 3 + 2 + 3 + 2 = 10 and the body 5,
            // together the 15 bytes reported as the length.
            _overhead += line.size() + 2;
            if (_overhead > _limits.maxChunkOverheadBytes)
                return Refuse(413);
            _cursor = end + 1;
            if (size == 0) {
                _phase = Phase::Trailer;
                break;
            }
            if (_bodyBytes + size > _limits.maxBodyBytes)
                return Refuse(413);
            _length = size;
            _phase = Phase::ChunkData;
            break;
        }
        case Phase::ChunkData: {
            // Waits for the whole chunk and its closing CRLF, so both bytes can be read below.
            if (bytes.size() - _cursor < _length + 2)
                return {};
            std::size_t end = _cursor + static_cast<std::size_t>(_length);
            if (bytes[end] != '\r' || bytes[end + 1] != '\n')
                return Refuse(400);
            _bodyBytes += _length;
            _overhead += 2;
            _cursor = end + 2;
            _phase = Phase::ChunkSize;
            break;
        }
        case Phase::Trailer: {
            std::size_t end = bytes.find('\n', _cursor);
            std::size_t pending = (end == std::string_view::npos ? bytes.size() : end + 1) - _cursor;
            if (_overhead + pending > _limits.maxChunkOverheadBytes)
                return Refuse(413);
            if (pending > MAX_CHUNK_LINE)
                return Refuse(400);
            // _overhead is still unchanged here, so an unfinished line is measured anew on the
            // next call and added once, when it is complete.
            if (end == std::string_view::npos)
                return {};
            // The first test also keeps bytes[end - 1] from reaching back into the previous line.
            if (end == _cursor || bytes[end - 1] != '\r')
                return Refuse(400);
            _overhead += pending;
            bool last = end == _cursor + 1;
            _cursor = end + 1;
            if (last) {
                _phase = Phase::Done;
                return {State::Complete, _cursor, 0};
            }
            break;
        }
        default:
            return Refuse(400);
        }
    }
}
