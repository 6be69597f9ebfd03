#pragma once
// A static, client-side result set: every row in memory, detached from the
// connection that filled it. Fields by case-insensitive name or position;
// moves, record count, paging, sort, filter and bookmarks work on the rows in
// memory without asking the server again.
#include "error.h"
#include "value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
struct ResultSet;
}

namespace db {

class Connection;
class Recordset;

// Values for the @names of a SQL text ("@name", value). The server binds
// them; they are never pasted into the text.
using NamedValues = std::vector<std::pair<QString, db::Value>>;

// ADO data type codes.
enum DataType : int {
    adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
    adBoolean = 11, adTinyInt = 16, adUnsignedTinyInt = 17, adBigInt = 20, adChar = 129,
    adWChar = 130, adNumeric = 131, adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201,
    adVarWChar = 202, adLongVarWChar = 203
};

struct ColumnInfo {
    QString name;
    int type = adVarChar;   // ADO type code
    int definedSize = 0;    // characters for text, 0 otherwise
    int precision = 0;
    int numericScale = 0;
};

// Bookmark: identifies a row for as long as the recordset lives, across
// sorting and filtering.
using Bookmark = int;

// One column of a recordset, read at the recordset's current row. Valid while
// the recordset it came from lives.
class Field {
public:
    const QString& Name() const;
    int Type() const;
    int DefinedSize() const;
    int Index() const { return col_; }
    // The value at the current row; throws when there is no current row.
    const db::Value& Value() const;
    bool isNull() const { return Value().isNullOrEmpty(); }
    QString text() const { return Value().toString(); }  // untrimmed text form
    double toDouble() const { return Value().toDouble(); }
    qint64 toInt() const { return Value().toInt(); }
    bool toBool() const { return Value().toBool(); }
    operator const db::Value&() const { return Value(); }

private:
    friend class Recordset;
    Field(const Recordset* rs, int col) : rs_(rs), col_(col) {}
    const Recordset* rs_;
    int col_;
};

class Recordset {
public:
    enum State { adStateClosed = 0, adStateOpen = 1 };
    enum Position { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

    Recordset() = default;  // closed
    // An open recordset holding the rows of an engine result set.
    static Recordset fromResultSet(const engine::ResultSet& rs);
    // An open recordset over columns and rows built by the caller.
    static Recordset fromRows(std::vector<ColumnInfo> columns, std::vector<std::vector<db::Value>> rows);

    // Runs sql on the connection, with its @names bound to params, and holds
    // its first result set. A statement that returns no rows leaves the
    // recordset closed.
    void Open(const QString& sql, Connection& connection, const NamedValues& params = {});
    void Close();
    int State() const { return open_ ? adStateOpen : adStateClosed; }
    bool isOpen() const { return open_; }

    // Fields
    int FieldCount() const;
    Field Fields(int index) const;
    Field Fields(const QString& name) const;
    Field operator[](const QString& name) const { return Fields(name); }
    Field operator[](int index) const { return Fields(index); }
    int fieldIndex(const QString& name) const;  // -1 when missing
    const ColumnInfo& column(int index) const;

    // Navigation over the visible rows (after filter and sort).
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);
    int RecordCount() const;
    int AbsolutePosition() const;  // 1-based, or adPosBOF / adPosEOF
    void SetAbsolutePosition(int position);

    // Paging: pages of PageSize rows (10 unless set).
    int PageSize() const { return pageSize_; }
    void SetPageSize(int size);
    int PageCount() const;
    int AbsolutePage() const;     // 1-based, or adPosBOF / adPosEOF
    void SetAbsolutePage(int page);  // moves to the first row of that page

    // "col [ASC|DESC], ..."; empty restores the order of the query.
    const QString& Sort() const { return sort_; }
    void SetSort(const QString& sort);
    // Criteria "col op value" joined by AND / OR, with parentheses;
    // op is =, <>, <, >, <=, >= or LIKE ('*' and '%' wildcards); values are
    // 'text', numbers, #date# or Null. Empty shows every row again.
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& criteria);
    // Moves to the next row (from the current one) that meets one criterion;
    // leaves the recordset at EOF when none does.
    void Find(const QString& criterion, int skipRecords = 0, bool forward = true);

    Bookmark GetBookmark() const;
    void SetBookmark(Bookmark bookmark);

    // Direct access for grids: visible row r (0-based), column c.
    const db::Value& valueAt(int row, int col) const;
    QStringList fieldNames() const;

    struct Predicate;  // a parsed filter criterion (internal)

private:
    friend class Field;
    struct Data;
    void requireOpen() const;
    int rowAt(int viewPos) const;  // underlying row of a visible position
    void rebuildView();

    std::shared_ptr<const Data> d_;
    std::shared_ptr<const std::vector<int>> view_;  // null: every row in query order
    int pos_ = 0;
    bool open_ = false;
    int pageSize_ = 10;
    QString sort_, filter_;
};

}  // namespace db
