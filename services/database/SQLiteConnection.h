#pragma once

#include "services/database/DatabaseError.h"
#include "services/database/Statement.h"
#include "services/database/TableMapping.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SqliteConnectionHandle;

// One open SQLite file and the record mapping over it. Every value reaches a
// statement through a positional "?" parameter, bound in order; no value is
// ever pasted into SQL text. Every failure throws DatabaseError.
//
// Prepared statements are kept per SQL text and reused, so running the same
// statement many times costs one preparation.
class SQLiteConnection {
public:
    // Opens the file read-write, creating it when missing.
    explicit SQLiteConnection(const std::filesystem::path& path);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    // Rolls back an open transaction and closes the file. Safe to call twice.
    void Close();
    bool IsOpen() const { return _db != nullptr; }
    const std::filesystem::path& path() const { return _path; }

    // Runs the statement; returns the rows it changed.
    template <class... Args>
    int Execute(std::string_view sql, const Args&... args)
    {
        Lease lease(*this, sql);
        BindAll(lease.statement(), args...);
        return lease.statement().Execute();
    }

    // The first column of the first row, or none when there is no row.
    template <class... Args>
    std::optional<std::int64_t> ExecuteScalar(std::string_view sql, const Args&... args)
    {
        Lease lease(*this, sql);
        BindAll(lease.statement(), args...);
        if (!lease.statement().Step() || lease.statement().IsNull(0))
            return std::nullopt;
        return lease.statement().Int64(0);
    }

    // The first column of every row, as integers (NULL reads as 0).
    template <class... Args>
    std::vector<std::int64_t> QueryIntegers(std::string_view sql, const Args&... args)
    {
        std::vector<std::int64_t> values;
        Lease lease(*this, sql);
        BindAll(lease.statement(), args...);
        while (lease.statement().Step())
            values.push_back(lease.statement().Int64(0));
        return values;
    }

    // The first column of every row, as texts (NULL reads as empty).
    template <class... Args>
    std::vector<std::string> QueryTexts(std::string_view sql, const Args&... args)
    {
        std::vector<std::string> values;
        Lease lease(*this, sql);
        BindAll(lease.statement(), args...);
        while (lease.statement().Step())
            values.push_back(lease.statement().Text(0));
        return values;
    }

    // Reads every row into a new T each: every result column fills the
    // property whose declared name equals the column's name exactly; other
    // columns are skipped and other properties keep the constructor's values.
    template <class T, class... Args>
    std::vector<T> Query(std::string_view sql, const Args&... args)
    {
        std::vector<T> rows;
        Lease lease(*this, sql);
        Statement& s = lease.statement();
        BindAll(s, args...);
        auto readers = Readers<T>(s);
        while (s.Step()) {
            T& row = rows.emplace_back();
            Fill(row, s, readers);
        }
        return rows;
    }

    // Query, except that a row whose properties cannot be filled (a value a
    // property refuses, such as bytes that do not decode) is handed to
    // onBadRow(error, rowIndex) and left out. DatabaseError still ends the query.
    template <class T, class OnBadRow, class... Args>
    std::vector<T> QuerySkippingBadRows(std::string_view sql, OnBadRow&& onBadRow, const Args&... args)
    {
        std::vector<T> rows;
        Lease lease(*this, sql);
        Statement& s = lease.statement();
        BindAll(s, args...);
        auto readers = Readers<T>(s);
        for (std::size_t index = 0; s.Step(); ++index) {
            T row{};
            try {
                Fill(row, s, readers);
            } catch (const DatabaseError&) {
                throw;
            } catch (const std::exception& e) {
                onBadRow(e, index);
                continue;
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // The first row of Query, or none.
    template <class T, class... Args>
    std::optional<T> FindWithQuery(std::string_view sql, const Args&... args)
    {
        Lease lease(*this, sql);
        Statement& s = lease.statement();
        BindAll(s, args...);
        auto readers = Readers<T>(s);
        if (!s.Step())
            return std::nullopt;
        std::optional<T> row(std::in_place);
        Fill(*row, s, readers);
        return row;
    }

    // Every row of T's table, in table order.
    template <class T>
    std::vector<T> Table()
    {
        return Query<T>(MappingOf<T>().SelectAllSql());
    }

    // Writes every column except an autoincrement key, then writes the new
    // row id back into that key. Returns the rows added (1).
    template <class T>
    int Insert(T& record)
    {
        const auto& mapping = MappingOf<T>();
        int changed = RunMapped(record, mapping.InsertSql(), false, nullptr);
        for (const auto& c : mapping.columns())
            if (c.isAutoIncrement() && c.assignRowId)
                c.assignRowId(record, LastInsertRowId());
        return changed;
    }

    // Writes every column, key included, replacing the row with the same key.
    template <class T>
    int InsertOrReplace(const T& record)
    {
        return RunMapped(record, MappingOf<T>().InsertOrReplaceSql(), true, nullptr);
    }

    // Writes every non-key column of the row whose key matches the record's.
    template <class T>
    int Update(const T& record)
    {
        const auto& mapping = MappingOf<T>();
        return RunMapped(record, mapping.UpdateSql(), true, &mapping.RequireKey("update"));
    }

    // Removes the row whose primary key equals `key`.
    template <class T, class Key>
    int Delete(const Key& key)
    {
        return Execute(MappingOf<T>().DeleteSql(), key);
    }

    // Inserts every record as one write inside a savepoint of its own. When
    // one row fails, the whole open transaction (the caller's savepoints
    // included) is rolled back and the error propagates.
    template <class Range>
    int InsertAll(Range& records)
    {
        int added = 0;
        RunInSavepoint([&] {
            for (auto& record : records)
                added += Insert(record);
        });
        return added;
    }

    // True when deleting the rows of T's table that `selection` (an SQL
    // condition) picks and inserting `records` in order would leave the table
    // as it is: the picked rows are exactly `records`, in row id order from
    // one above the largest id of the rows left, and each column holds what
    // Insert would store for its value. A rewrite of such a table is skipped
    // without anyone being able to tell.
    template <class Range>
    bool HoldsAsRewritten(std::string_view selection, const Range& records)
    {
        using T = std::ranges::range_value_t<Range>;
        const auto& mapping = MappingOf<T>();
        const std::string table = TableMapping<T>::Quote(mapping.tableName());
        const std::string picked = "(" + std::string(selection) + ")";
        const std::int64_t left =
            ExecuteScalar("SELECT max(rowid) FROM " + table + " WHERE coalesce(" + picked + ", 0) = 0").value_or(0);
        const std::int64_t count = ExecuteScalar("SELECT count(*) FROM " + table + " WHERE " + picked).value_or(0);
        if (count != static_cast<std::int64_t>(std::ranges::size(records)))
            return false;
        std::string sql = "SELECT count(*) FROM " + table + " WHERE rowid = ? AND " + picked;
        for (const auto& c : mapping.columns())
            sql += " AND " + TableMapping<T>::Quote(c.name) + " IS ?";
        std::int64_t rowId = left;
        for (const T& record : records) {
            Lease lease(*this, sql);
            Statement& s = lease.statement();
            s.BindInt(1, ++rowId);
            int index = 2;
            for (const auto& c : mapping.columns())
                c.bind(record, s, index++);
            if (!s.Step() || s.Int64(0) != 1)
                return false;
        }
        return true;
    }

    template <class Fn>
    void RunInSavepoint(Fn&& fn)
    {
        std::string savepoint = SaveTransactionPoint();
        try {
            fn();
        } catch (...) {
            RollbackQuietly();
            throw;
        }
        Release(savepoint);
    }

    // Savepoints. They nest: each Save adds one level, Release(name) ends
    // that level and the ones opened after it (releasing the outermost one
    // commits), Rollback ends the whole transaction with every level.
    std::string SaveTransactionPoint();
    // Throws DatabaseError when no open savepoint has that name (none open,
    // or a rollback already ended it).
    void Release(std::string_view savepoint);
    // Undoes the writes since the named savepoint and ends the levels after
    // it; the named one stays open.
    void RollbackTo(std::string_view savepoint);
    // Rolls back the open transaction; does nothing when none is open.
    void Rollback();
    bool IsInTransaction() const;
    std::size_t SavepointDepth() const;
    // The name of the innermost open savepoint, or empty.
    std::string CurrentSavepoint() const;

    std::int64_t LastInsertRowId() const;
    int Changes() const;

private:
    // A cached statement borrowed for one run; reset when given back. A
    // statement already lent out (a query run inside another's loop) is
    // prepared afresh.
    class Lease {
    public:
        Lease(SQLiteConnection& connection, std::string_view sql);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Statement& statement() { return *_statement; }

    private:
        Statement* _statement;
        std::unique_ptr<Statement> _own;
        bool* _busy = nullptr;
    };

    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
    };

    struct CachedStatement {
        std::unique_ptr<Statement> statement;
        bool busy = false;
    };

    SqliteConnectionHandle* Handle() const;
    void RollbackQuietly();
    // For statements whose text changes from run to run (savepoint names).
    void ExecuteUncached(const std::string& sql);
    void ForgetEndedSavepoints() const;

    template <class T>
    int RunMapped(const T& record, const std::string& sql, bool allColumns,
                  const typename TableMapping<T>::Column* key)
    {
        const auto& mapping = MappingOf<T>();
        Lease lease(*this, sql);
        Statement& s = lease.statement();
        int index = 1;
        for (const auto& c : mapping.columns()) {
            if (key ? c.isPrimaryKey() : (!allColumns && c.isAutoIncrement()))
                continue;
            if (!c.bind)
                throw DatabaseError("Column " + c.name + " of table " + mapping.tableName() + " cannot be read",
                                    DatabaseError::CODE_MISUSE);
            c.bind(record, s, index++);
        }
        if (key)
            key->bind(record, s, index);
        return s.Execute();
    }

    template <class T>
    static std::vector<const typename TableMapping<T>::Column*> Readers(const Statement& s)
    {
        const auto& mapping = MappingOf<T>();
        std::vector<const typename TableMapping<T>::Column*> readers(static_cast<std::size_t>(s.ColumnCount()));
        for (int i = 0; i < s.ColumnCount(); ++i) {
            const char* name = s.ColumnName(i);
            const auto* column = name ? mapping.Find(name) : nullptr;
            readers[static_cast<std::size_t>(i)] = column && column->read ? column : nullptr;
        }
        return readers;
    }

    template <class T, class Readers>
    static void Fill(T& row, const Statement& s, const Readers& readers)
    {
        for (std::size_t i = 0; i < readers.size(); ++i)
            if (readers[i])
                readers[i]->read(row, s, static_cast<int>(i));
    }

    static void Bind(Statement& s, int i, std::int32_t v) { s.BindInt(i, v); }
    static void Bind(Statement& s, int i, std::int64_t v) { s.BindInt(i, v); }
    static void Bind(Statement& s, int i, bool v) { s.BindInt(i, v ? 1 : 0); }
    static void Bind(Statement& s, int i, double v) { s.BindDouble(i, v); }
    static void Bind(Statement& s, int i, std::string_view v) { s.BindText(i, v); }
    static void Bind(Statement& s, int i, const std::string& v) { s.BindText(i, v); }
    static void Bind(Statement& s, int i, const char* v) { s.BindText(i, v); }
    static void Bind(Statement& s, int i, std::span<const std::uint8_t> v) { s.BindBlob(i, v); }
    static void Bind(Statement& s, int i, const std::vector<std::uint8_t>& v)
    {
        s.BindBlob(i, std::span<const std::uint8_t>(v));
    }
    static void Bind(Statement& s, int i, const std::optional<std::vector<std::uint8_t>>& v) { s.BindBlob(i, v); }
    static void Bind(Statement& s, int i, std::nullptr_t) { s.BindNull(i); }

    template <class... Args>
    static void BindAll(Statement& s, const Args&... args)
    {
        int index = 1;
        (Bind(s, index++, args), ...);
    }

    SqliteConnectionHandle* _db = nullptr;
    std::filesystem::path _path;
    std::unordered_map<std::string, CachedStatement, SqlHash, std::equal_to<>> _statements;
    mutable std::vector<std::string> _savepoints;
    unsigned long _savepointCounter = 0;
};
