#pragma once

#include <stdexcept>
#include <string>

// An error of the database layer. Carries the SQLite result code so that a
// caller can tell a damaged file from every other failure.
class DatabaseError : public std::runtime_error {
public:
    // Primary result codes a caller may need to test (the SQLite values).
    static constexpr int CODE_ERROR = 1;
    static constexpr int CODE_CORRUPT = 11;
    static constexpr int CODE_CANTOPEN = 14;
    static constexpr int CODE_CONSTRAINT = 19;
    static constexpr int CODE_MISUSE = 21;
    static constexpr int CODE_NOTADB = 26;

    DatabaseError(const std::string& message, int extendedCode)
        : std::runtime_error(message), _extendedCode(extendedCode)
    {
    }

    // The primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
    int code() const { return _extendedCode & 0xff; }
    // The extended result code as SQLite reported it.
    int extendedCode() const { return _extendedCode; }
    // The file is not a database or is corrupt: reading it again will not help.
    bool IsDamagedFile() const { return code() == CODE_CORRUPT || code() == CODE_NOTADB; }

private:
    int _extendedCode;
};

// The packaged database in the package folder is missing, cut short or not a
// database file. Kept apart from DatabaseError: nothing is wrong with the
// user's own file when this is raised.
class PackagedDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
