#pragma once

#include "services/database/DatabaseError.h"
#include "services/database/Statement.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Column markers.
enum ColumnFlags : unsigned {
    COLUMN_PLAIN = 0,
    PRIMARY_KEY = 1u << 0,
    AUTOINCREMENT = 1u << 1,
    UNIQUE = 1u << 2,
};

// How one record type maps to its table: the table's name and one column per
// writable property, in the order of the record's properties. A property that
// is left out is no column (the "ignored" marker). Names are kept exactly as
// declared in the packaged file; statements may spell them in any case, but
// result columns fill properties only by this exact spelling.
//
// The statements are built on first use (main thread only, like every
// database call).
template <class T>
class TableMapping {
public:
    struct Column {
        std::string name;
        unsigned flags = COLUMN_PLAIN;
        // Binds the property's value; empty for a write-only property.
        std::function<void(const T&, Statement&, int)> bind;
        // Fills the property from a result column.
        std::function<void(T&, const Statement&, int)> read;
        // Writes a new row id into an integer key.
        std::function<void(T&, std::int64_t)> assignRowId;

        bool isPrimaryKey() const { return flags & PRIMARY_KEY; }
        bool isAutoIncrement() const { return flags & AUTOINCREMENT; }
    };

    explicit TableMapping(std::string tableName) : _tableName(std::move(tableName)) {}

    TableMapping& Int(std::string name, std::int32_t T::*member, unsigned flags = COLUMN_PLAIN)
    {
        Column c{std::move(name), flags,
                 [member](const T& r, Statement& s, int i) { s.BindInt(i, r.*member); },
                 [member](T& r, const Statement& s, int i) { r.*member = s.Int(i); },
                 [member](T& r, std::int64_t id) { r.*member = static_cast<std::int32_t>(id); }};
        return Add(std::move(c));
    }

    // A Boolean stored as 0 and 1.
    TableMapping& Bool(std::string name, bool T::*member, unsigned flags = COLUMN_PLAIN)
    {
        Column c{std::move(name), flags,
                 [member](const T& r, Statement& s, int i) { s.BindInt(i, r.*member ? 1 : 0); },
                 [member](T& r, const Statement& s, int i) { r.*member = s.Int64(i) != 0; },
                 {}};
        return Add(std::move(c));
    }

    TableMapping& Text(std::string name, std::string T::*member, unsigned flags = COLUMN_PLAIN)
    {
        Column c{std::move(name), flags,
                 [member](const T& r, Statement& s, int i) { s.BindText(i, r.*member); },
                 [member](T& r, const Statement& s, int i) { r.*member = s.Text(i); },
                 {}};
        return Add(std::move(c));
    }

    // A byte array; none is NULL.
    TableMapping& Bytes(std::string name, std::optional<std::vector<std::uint8_t>> T::*member,
                        unsigned flags = COLUMN_PLAIN)
    {
        Column c{std::move(name), flags,
                 [member](const T& r, Statement& s, int i) { s.BindBlob(i, r.*member); },
                 [member](T& r, const Statement& s, int i) { r.*member = s.Blob(i); },
                 {}};
        return Add(std::move(c));
    }

    // A property with its own read and write sides. Leave bind empty for a
    // property that can only be written (such a record cannot be inserted
    // or updated through the mapping).
    TableMapping& Property(std::string name, std::function<void(const T&, Statement&, int)> bind,
                           std::function<void(T&, const Statement&, int)> read, unsigned flags = COLUMN_PLAIN)
    {
        return Add(Column{std::move(name), flags, std::move(bind), std::move(read), {}});
    }

    const std::string& tableName() const { return _tableName; }
    const std::vector<Column>& columns() const { return _columns; }

    const Column* primaryKey() const
    {
        for (const auto& c : _columns)
            if (c.isPrimaryKey())
                return &c;
        return nullptr;
    }

    // The column whose declared name is exactly `name` (letter case counts).
    const Column* Find(std::string_view name) const
    {
        for (const auto& c : _columns)
            if (c.name == name)
                return &c;
        return nullptr;
    }

    // Every column except an autoincrement key.
    const std::string& InsertSql() const { return Cached(_insertSql, [&] { return BuildInsert(false); }); }
    // Every column, key included; replaces the row with the same key.
    const std::string& InsertOrReplaceSql() const
    {
        return Cached(_insertOrReplaceSql, [&] { return BuildInsert(true); });
    }
    // Every non-key column, matched by the key.
    const std::string& UpdateSql() const
    {
        return Cached(_updateSql, [&] {
            const Column& key = RequireKey("update");
            std::string sql = "UPDATE " + Quote(_tableName) + " SET ";
            bool first = true;
            for (const auto& c : _columns) {
                if (c.isPrimaryKey())
                    continue;
                sql += (first ? "" : ", ") + Quote(c.name) + " = ?";
                first = false;
            }
            return sql + " WHERE " + Quote(key.name) + " = ?";
        });
    }
    const std::string& DeleteSql() const
    {
        return Cached(_deleteSql, [&] {
            return "DELETE FROM " + Quote(_tableName) + " WHERE " + Quote(RequireKey("delete").name) + " = ?";
        });
    }
    const std::string& SelectAllSql() const
    {
        return Cached(_selectAllSql, [&] { return "SELECT * FROM " + Quote(_tableName); });
    }

    static std::string Quote(const std::string& name) { return "\"" + name + "\""; }

    const Column& RequireKey(const char* action) const
    {
        // Update and delete by key need one key column; a table keyed by
        // several columns is written with explicit statements instead.
        const Column* key = nullptr;
        int keys = 0;
        for (const auto& c : _columns)
            if (c.isPrimaryKey() && keys++ == 0)
                key = &c;
        if (keys != 1)
            throw DatabaseError("Cannot " + std::string(action) + " by key in table " + _tableName
                                    + ": it needs exactly one primary key column",
                                DatabaseError::CODE_MISUSE);
        return *key;
    }

private:
    TableMapping& Add(Column column)
    {
        _columns.push_back(std::move(column));
        return *this;
    }

    template <class Build>
    static const std::string& Cached(std::string& slot, Build build)
    {
        if (slot.empty())
            slot = build();
        return slot;
    }

    std::string BuildInsert(bool replace) const
    {
        std::string names;
        std::string marks;
        for (const auto& c : _columns) {
            if (!replace && c.isAutoIncrement())
                continue;
            names += (names.empty() ? "" : ", ") + Quote(c.name);
            marks += marks.empty() ? "?" : ", ?";
        }
        return std::string(replace ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + Quote(_tableName) + " (" + names
            + ") VALUES (" + marks + ")";
    }

    std::string _tableName;
    std::vector<Column> _columns;
    mutable std::string _insertSql, _insertOrReplaceSql, _updateSql, _deleteSql, _selectAllSql;
};

// The mapping of a record type; specialised for each record (RecordMappings.h).
template <class T>
const TableMapping<T>& MappingOf();
