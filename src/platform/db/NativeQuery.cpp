#include "db/NativeQuery.h"

#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <mysql.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// How a column's cells are turned into plain values.
enum class Decode : uint8_t {
    Signed,
    Unsigned,
    Double,     // text: parsed; prepared: the binary double as sent
    DoubleText, // FLOAT and DECIMAL: read as the library's text, then parsed
    Date,
    DateTime,
    Bytes
};

struct Plan
{
    QMetaType type;
    Decode how;
};

// The column types are those of the Qt driver, so that a list reads the same
// whether the record set or a QSqlQuery fetched it.
Plan planFor(const MYSQL_FIELD &f)
{
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    const Decode integer = isUnsigned ? Decode::Unsigned : Decode::Signed;
    auto type = [](QMetaType::Type t) { return QMetaType(t); };
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        return {type(isUnsigned ? QMetaType::UChar : QMetaType::Char), integer};
    case MYSQL_TYPE_SHORT:
        return {type(isUnsigned ? QMetaType::UShort : QMetaType::Short), integer};
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return {type(isUnsigned ? QMetaType::UInt : QMetaType::Int), integer};
    case MYSQL_TYPE_YEAR:
        return {type(QMetaType::Int), integer};
    case MYSQL_TYPE_LONGLONG:
        return {type(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong), integer};
    case MYSQL_TYPE_DOUBLE:
        return {type(QMetaType::Double), Decode::Double};
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return {type(QMetaType::Double), Decode::DoubleText};
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return {type(QMetaType::QDate), Decode::Date};
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return {type(QMetaType::QDateTime), Decode::DateTime};
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        return {type((f.flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString),
                Decode::Bytes};
    default: // TIME (it may exceed a day), ENUM, SET, BIT, NULL
        return {type(QMetaType::QString), Decode::Bytes};
    }
}

DbError sessionError(MYSQL *m, const QString &sql)
{
    return DbError(QString::fromUtf8(mysql_error(m)).trimmed(), QString::number(mysql_errno(m)),
                   sql);
}

DbError statementError(MYSQL_STMT *st, const QString &sql)
{
    return DbError(QString::fromUtf8(mysql_stmt_error(st)).trimmed(),
                   QString::number(mysql_stmt_errno(st)), sql);
}

// Up to maxDigits decimal digits at p; -1 when there is none.
int digits(const char *&p, const char *end, int maxDigits)
{
    int v = 0, n = 0;
    while (p < end && n < maxDigits && *p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        ++n;
    }
    return n ? v : -1;
}

bool expect(const char *&p, const char *end, char c)
{
    if (p < end && *p == c) {
        ++p;
        return true;
    }
    return false;
}

bool localMsecs(const QDate &date, int h, int mi, int s, int ms, int64_t &out)
{
    if (!date.isValid())
        return false;
    const QTime time(h, mi, s, ms);
    if (!time.isValid())
        return false;
    const QDateTime dt(date, time);
    if (!dt.isValid())
        return false;
    out = dt.toMSecsSinceEpoch();
    return true;
}

// "YYYY-MM-DD" as the server writes it.
bool textDate(const char *p, const char *end, QDate &date)
{
    const int y = digits(p, end, 4);
    if (y < 0 || !expect(p, end, '-'))
        return false;
    const int m = digits(p, end, 2);
    if (m < 0 || !expect(p, end, '-'))
        return false;
    const int d = digits(p, end, 2);
    if (d < 0)
        return false;
    date = QDate(y, m, d);
    return date.isValid();
}

// "YYYY-MM-DD HH:MM:SS[.ffffff]"; fractions finer than a millisecond are
// dropped, as when the same value comes through a prepared statement.
bool textDateTime(const char *p, const char *end, int64_t &out)
{
    QDate date;
    if (end - p < 10 || !textDate(p, p + 10, date))
        return false;
    p += 10;
    if (!(expect(p, end, ' ') || expect(p, end, 'T')))
        return localMsecs(date, 0, 0, 0, 0, out);
    const int h = digits(p, end, 2);
    if (h < 0 || !expect(p, end, ':'))
        return false;
    const int mi = digits(p, end, 2);
    if (mi < 0 || !expect(p, end, ':'))
        return false;
    const int s = digits(p, end, 2);
    if (s < 0)
        return false;
    int ms = 0;
    if (expect(p, end, '.')) {
        for (int k = 0; k < 3; ++k)
            ms = ms * 10 + ((p < end && *p >= '0' && *p <= '9') ? *p++ - '0' : 0);
    }
    return localMsecs(date, h, mi, s, ms, out);
}

bool parseDouble(const char *p, size_t n, double &out)
{
    const auto r = std::from_chars(p, p + n, out);
    return r.ec == std::errc() && r.ptr == p + n;
}

void decodeText(Decode how, const char *p, unsigned long n, SinkCell &c)
{
    c = SinkCell{};
    if (!p)
        return;
    c.null = false;
    switch (how) {
    case Decode::Signed:
        // The server writes integers; anything else reads as 0, as before.
        if (std::from_chars(p, p + n, c.i).ec != std::errc())
            c.i = 0;
        break;
    case Decode::Unsigned: {
        uint64_t u = 0;
        if (std::from_chars(p, p + n, u).ec != std::errc())
            u = 0;
        c.i = int64_t(u);
        break;
    }
    case Decode::Double:
    case Decode::DoubleText:
        c.null = !parseDouble(p, n, c.d);
        break;
    case Decode::Date: {
        QDate d;
        c.null = !textDate(p, p + n, d);
        if (!c.null)
            c.i = d.toJulianDay();
        break;
    }
    case Decode::DateTime:
        c.null = !textDateTime(p, p + n, c.i);
        break;
    case Decode::Bytes:
        c.bytes = p;
        c.size = uint32_t(n);
        break;
    }
}

// The rest of a multi-result statement (a procedure call) is read and
// dropped: the session must be ready for the next statement.
void finishResults(MYSQL *m, const QString &sql)
{
    while (mysql_more_results(m)) {
        const int rc = mysql_next_result(m);
        if (rc > 0)
            throw sessionError(m, sql);
        if (rc < 0)
            break;
        if (MYSQL_RES *r = mysql_use_result(m))
            mysql_free_result(r);
    }
}

struct ResultGuard
{
    MYSQL_RES *res;
    ~ResultGuard()
    {
        // For a result still streaming this reads the remaining rows, so the
        // session is in step again (a lost session simply fails fast).
        if (res)
            mysql_free_result(res);
    }
};

struct StatementGuard
{
    MYSQL_STMT *st;
    ~StatementGuard()
    {
        if (st)
            mysql_stmt_close(st);
    }
};

std::vector<SinkColumn> columnsOf(const MYSQL_FIELD *fields, unsigned n, std::vector<Plan> &plans)
{
    std::vector<SinkColumn> cols;
    cols.reserve(n);
    plans.clear();
    plans.reserve(n);
    for (unsigned k = 0; k < n; ++k) {
        plans.push_back(planFor(fields[k]));
        cols.push_back(
            {QString::fromUtf8(fields[k].name, qsizetype(fields[k].name_length)), plans[k].type});
    }
    return cols;
}

void runText(MYSQL *m, const QString &sql, RowSink &sink)
{
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(m, text.constData(), (unsigned long)text.size()) != 0)
        throw sessionError(m, sql);
    MYSQL_RES *res = mysql_use_result(m);
    if (!res) {
        if (mysql_errno(m))
            throw sessionError(m, sql);
        sink.columns({}); // a statement that returns no rows
        finishResults(m, sql);
        return;
    }
    ResultGuard guard{res};
    const unsigned n = mysql_num_fields(res);
    std::vector<Plan> plans;
    sink.columns(columnsOf(mysql_fetch_fields(res), n, plans));
    std::vector<SinkCell> cells(n);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long *len = mysql_fetch_lengths(res);
        for (unsigned k = 0; k < n; ++k)
            decodeText(plans[k].how, row[k], len[k], cells[k]);
        sink.row(cells.data());
    }
    // The end of the rows, or the connection lost part way.
    if (mysql_errno(m))
        throw sessionError(m, sql);
    guard.res = nullptr;
    mysql_free_result(res);
    finishResults(m, sql);
}

// The Qt driver's notion of a value that binds as NULL.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(v.constData())->isNull();
    default:
        return false;
    }
}

// What a parameter value binds as, as the Qt driver binds it. A column of
// an array execution binds all its values alike.
enum class BindKind : uint8_t {
    None, // nothing to go by (only NULLs and defaults in an array column)
    Tiny,
    Long,
    ULong,
    LongLong,
    ULongLong,
    Double,
    Date,
    Time,
    DateTime,
    Blob,
    String
};

BindKind bindKindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        // A flag compares as the number it is ("= 1"), not as the word "true".
        return BindKind::Tiny;
    case QMetaType::Int:
        return BindKind::Long;
    case QMetaType::UInt:
        return BindKind::ULong;
    case QMetaType::LongLong:
        return BindKind::LongLong;
    case QMetaType::ULongLong:
        return BindKind::ULongLong;
    case QMetaType::Double:
        return BindKind::Double;
    case QMetaType::QDate:
        return BindKind::Date;
    case QMetaType::QTime:
        return BindKind::Time;
    case QMetaType::QDateTime:
        return BindKind::DateTime;
    case QMetaType::QByteArray:
        return BindKind::Blob;
    default:
        return BindKind::String; // its text
    }
}

enum_field_types mysqlType(BindKind kind)
{
    switch (kind) {
    case BindKind::Tiny:
        return MYSQL_TYPE_TINY;
    case BindKind::Long:
    case BindKind::ULong:
        return MYSQL_TYPE_LONG;
    case BindKind::LongLong:
    case BindKind::ULongLong:
        return MYSQL_TYPE_LONGLONG;
    case BindKind::Double:
        return MYSQL_TYPE_DOUBLE;
    case BindKind::Date:
        return MYSQL_TYPE_DATE;
    case BindKind::Time:
        return MYSQL_TYPE_TIME;
    case BindKind::DateTime:
        return MYSQL_TYPE_DATETIME;
    case BindKind::Blob:
        return MYSQL_TYPE_BLOB;
    case BindKind::None:
    case BindKind::String:
        break;
    }
    return MYSQL_TYPE_STRING;
}

bool isUnsigned(BindKind kind)
{
    return kind == BindKind::ULong || kind == BindKind::ULongLong;
}

// A date, time or date and time value of that kind into t.
void toMysqlTime(const QVariant &v, BindKind kind, MYSQL_TIME &t)
{
    std::memset(&t, 0, sizeof t);
    const QDate date = kind == BindKind::Time ? QDate() : v.toDate();
    const QTime time = kind == BindKind::Date ? QTime() : v.toTime();
    if (date.isValid()) {
        t.year = unsigned(date.year());
        t.month = unsigned(date.month());
        t.day = unsigned(date.day());
    }
    if (time.isValid()) {
        t.hour = unsigned(time.hour());
        t.minute = unsigned(time.minute());
        t.second = unsigned(time.second());
        t.second_part = unsigned(time.msec()) * 1000;
    }
    t.time_type = kind == BindKind::Date   ? MYSQL_TIMESTAMP_DATE
                  : kind == BindKind::Time ? MYSQL_TIMESTAMP_TIME
                                           : MYSQL_TIMESTAMP_DATETIME;
}

// Where bound values are kept while a statement runs: slot r of the array of
// its kind. A statement's own parameters use a slot each (of whatever kind);
// a column of an array execution uses a slot per row, all of one kind.
struct BoundValues
{
    std::vector<signed char> tinys;
    std::vector<int32_t> int32s;
    std::vector<int64_t> int64s;
    std::vector<double> doubles;
    std::vector<MYSQL_TIME> times;
    std::vector<QByteArray> bytes;
    std::vector<unsigned long> lengths;

    // n slots in the arrays kind uses; BindKind::None: in every array.
    void resize(size_t n, BindKind kind)
    {
        const bool all = kind == BindKind::None;
        if (all || kind == BindKind::Tiny)
            tinys.assign(n, 0);
        if (all || kind == BindKind::Long || kind == BindKind::ULong)
            int32s.assign(n, 0);
        if (all || kind == BindKind::LongLong || kind == BindKind::ULongLong)
            int64s.assign(n, 0);
        if (all || kind == BindKind::Double)
            doubles.assign(n, 0);
        if (all || kind == BindKind::Date || kind == BindKind::Time || kind == BindKind::DateTime)
            times.resize(n);
        if (all || kind == BindKind::Blob || kind == BindKind::String) {
            bytes.assign(n, QByteArray());
            lengths.assign(n, 0);
        }
    }

    // Keeps v, a value (not NULL) of that kind, in slot r and gives where
    // it is; a text's length is in lengths[r].
    void *store(size_t r, const QVariant &v, BindKind kind)
    {
        switch (kind) {
        case BindKind::Tiny:
            tinys[r] = v.toBool() ? 1 : 0;
            return &tinys[r];
        case BindKind::Long:
        case BindKind::ULong:
            int32s[r] = int32_t(v.toLongLong());
            return &int32s[r];
        case BindKind::LongLong:
        case BindKind::ULongLong:
            int64s[r] = kind == BindKind::LongLong ? v.toLongLong() : int64_t(v.toULongLong());
            return &int64s[r];
        case BindKind::Double:
            doubles[r] = v.toDouble();
            return &doubles[r];
        case BindKind::Date:
        case BindKind::Time:
        case BindKind::DateTime:
            toMysqlTime(v, kind, times[r]);
            return &times[r];
        case BindKind::None:
        case BindKind::Blob:
        case BindKind::String:
            break;
        }
        bytes[r] = kind == BindKind::Blob ? v.toByteArray() : v.toString().toUtf8();
        lengths[r] = (unsigned long)bytes[r].size();
        return bytes[r].data();
    }

    // The size of a fixed-size value of that kind (texts: 0).
    static unsigned long fixedSize(BindKind kind)
    {
        switch (kind) {
        case BindKind::Tiny:
            return 1;
        case BindKind::Long:
        case BindKind::ULong:
            return sizeof(int32_t);
        case BindKind::LongLong:
        case BindKind::ULongLong:
            return sizeof(int64_t);
        case BindKind::Double:
            return sizeof(double);
        case BindKind::Date:
        case BindKind::Time:
        case BindKind::DateTime:
            return sizeof(MYSQL_TIME);
        case BindKind::None:
        case BindKind::Blob:
        case BindKind::String:
            break;
        }
        return 0;
    }
};

bool isTemporal(BindKind kind)
{
    return kind == BindKind::Date || kind == BindKind::Time || kind == BindKind::DateTime;
}

// Parameter values bound as the Qt driver binds them; the storage lives as
// long as the statement runs.
class ParamBinds
{
public:
    explicit ParamBinds(const QVariantList &values)
        : m_binds(size_t(values.size())), m_nulls(size_t(values.size()), 0)
    {
        std::memset(m_binds.data(), 0, m_binds.size() * sizeof(MYSQL_BIND));
        m_values.resize(m_binds.size(), BindKind::None);
        for (size_t i = 0; i < m_binds.size(); ++i)
            bind(i, values[qsizetype(i)]);
    }
    MYSQL_BIND *data() { return m_binds.data(); }

private:
    void bind(size_t i, const QVariant &v)
    {
        MYSQL_BIND &b = m_binds[i];
        const BindKind kind = bindKindOf(v);
        if (isNullValue(v)) {
            // A missing date or time still tells the server its type, as the
            // Qt driver's does (COALESCE and friends then give a date).
            if (!isTemporal(kind)) {
                b.buffer_type = MYSQL_TYPE_NULL;
                return;
            }
            m_nulls[i] = 1;
            b.is_null = &m_nulls[i];
            b.buffer_type = mysqlType(kind);
            b.buffer = &m_values.times[i];
            b.buffer_length = sizeof(MYSQL_TIME);
            return;
        }
        b.buffer_type = mysqlType(kind);
        b.is_unsigned = isUnsigned(kind);
        b.buffer = m_values.store(i, v, kind);
        b.buffer_length = BoundValues::fixedSize(kind);
        if (b.buffer_length == 0) {
            b.buffer_length = m_values.lengths[i];
            b.length = &m_values.lengths[i];
        }
    }

    std::vector<MYSQL_BIND> m_binds;
    BoundValues m_values;
    std::vector<my_bool> m_nulls;
};

bool dateOf(const MYSQL_TIME &t, QDate &date)
{
    date = QDate(int(t.year), int(t.month), int(t.day));
    return date.isValid();
}

void runPrepared(MYSQL *m, const QString &sql, const QVariantList &params, RowSink &sink)
{
    MYSQL_STMT *st = mysql_stmt_init(m);
    if (!st)
        throw sessionError(m, sql);
    StatementGuard guard{st};
    const QByteArray text = sql.toUtf8();
    if (mysql_stmt_prepare(st, text.constData(), (unsigned long)text.size()) != 0)
        throw statementError(st, sql);
    ParamBinds binds(params);
    // A count that does not match binds nothing: the library then refuses
    // the statement with its own message.
    if (mysql_stmt_param_count(st) == (unsigned long)params.size() &&
        mysql_stmt_bind_param(st, binds.data()) != 0)
        throw statementError(st, sql);
    if (mysql_stmt_execute(st) != 0)
        throw statementError(st, sql);
    MYSQL_RES *meta = mysql_stmt_result_metadata(st);
    if (!meta) {
        if (mysql_stmt_errno(st))
            throw statementError(st, sql);
        sink.columns({});
        return;
    }
    ResultGuard metaGuard{meta};
    const unsigned n = mysql_num_fields(meta);
    const MYSQL_FIELD *fields = mysql_fetch_fields(meta);
    std::vector<Plan> plans;
    std::vector<SinkColumn> cols = columnsOf(fields, n, plans);

    // One slot per column for what the library writes at each fetch; texts
    // get a buffer of their usual width, a longer value is fetched apart.
    std::vector<MYSQL_BIND> out(n);
    std::memset(out.data(), 0, n * sizeof(MYSQL_BIND));
    std::vector<unsigned long> lengths(n, 0);
    std::vector<my_bool> nulls(n, 0), errors(n, 0);
    std::vector<int64_t> ints(n, 0);
    std::vector<double> doubles(n, 0);
    std::vector<MYSQL_TIME> times(n);
    std::memset(times.data(), 0, n * sizeof(MYSQL_TIME));
    std::vector<size_t> textAt(n, 0);
    size_t textSize = 0;
    for (unsigned k = 0; k < n; ++k) {
        if (plans[k].how == Decode::Bytes || plans[k].how == Decode::DoubleText) {
            textAt[k] = textSize;
            const unsigned long width = plans[k].how == Decode::DoubleText ? 80 : fields[k].length;
            out[k].buffer_length = qBound(16ul, width, 1024ul);
            textSize += out[k].buffer_length;
        }
    }
    std::vector<char> textBuffer(textSize);
    std::vector<std::vector<char>> longTexts(n);
    for (unsigned k = 0; k < n; ++k) {
        MYSQL_BIND &b = out[k];
        b.length = &lengths[k];
        b.is_null = &nulls[k];
        b.error = &errors[k];
        switch (plans[k].how) {
        case Decode::Signed:
        case Decode::Unsigned:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[k];
            b.buffer_length = sizeof(int64_t);
            b.is_unsigned = plans[k].how == Decode::Unsigned;
            break;
        case Decode::Double:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[k];
            b.buffer_length = sizeof(double);
            break;
        case Decode::Date:
        case Decode::DateTime:
            b.buffer_type = plans[k].how == Decode::Date ? MYSQL_TYPE_DATE : MYSQL_TYPE_DATETIME;
            b.buffer = &times[k];
            b.buffer_length = sizeof(MYSQL_TIME);
            break;
        case Decode::DoubleText:
        case Decode::Bytes:
            b.buffer_type =
                plans[k].type.id() == QMetaType::QByteArray ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = textBuffer.data() + textAt[k];
            break;
        }
    }
    if (mysql_stmt_bind_result(st, out.data()) != 0)
        throw statementError(st, sql);
    sink.columns(cols);
    std::vector<SinkCell> cells(n);
    for (;;) {
        const int rc = mysql_stmt_fetch(st);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc != 0 && rc != MYSQL_DATA_TRUNCATED)
            throw statementError(st, sql);
        for (unsigned k = 0; k < n; ++k) {
            SinkCell &c = cells[k];
            c = SinkCell{};
            if (nulls[k])
                continue;
            c.null = false;
            switch (plans[k].how) {
            case Decode::Signed:
            case Decode::Unsigned:
                c.i = ints[k];
                break;
            case Decode::Double:
                c.d = doubles[k];
                break;
            case Decode::DoubleText:
                c.null = !parseDouble(static_cast<const char *>(out[k].buffer),
                                      qMin(lengths[k], out[k].buffer_length), c.d);
                break;
            case Decode::Date: {
                QDate d;
                c.null = !dateOf(times[k], d);
                if (!c.null)
                    c.i = d.toJulianDay();
                break;
            }
            case Decode::DateTime: {
                const MYSQL_TIME &t = times[k];
                QDate d;
                c.null = !dateOf(t, d) || !localMsecs(d, int(t.hour), int(t.minute), int(t.second),
                                                      int(t.second_part / 1000), c.i);
                break;
            }
            case Decode::Bytes:
                if (lengths[k] <= out[k].buffer_length) {
                    c.bytes = static_cast<const char *>(out[k].buffer);
                    c.size = uint32_t(lengths[k]);
                } else {
                    std::vector<char> &whole = longTexts[k];
                    whole.resize(lengths[k]);
                    MYSQL_BIND b;
                    std::memset(&b, 0, sizeof b);
                    unsigned long got = 0;
                    b.buffer_type = out[k].buffer_type;
                    b.buffer = whole.data();
                    b.buffer_length = lengths[k];
                    b.length = &got;
                    if (mysql_stmt_fetch_column(st, &b, k, 0) != 0)
                        throw statementError(st, sql);
                    c.bytes = whole.data();
                    c.size = uint32_t(qMin(got, lengths[k]));
                }
                break;
            }
        }
        sink.row(cells.data());
    }
}

// One column's values of a batch of rows, laid out as the client library
// reads arrays of parameters: fixed-size values side by side, texts and
// dates through an array of pointers, and one indicator per row for NULL
// and DEFAULT.
struct ArrayColumn
{
    BindKind kind = BindKind::None;
    std::vector<char> indicators;
    BoundValues values;
    std::vector<void *> pointers;

    void fill(const QList<QVariantList> &rows, qsizetype first, qsizetype count, qsizetype column)
    {
        const size_t n = size_t(count);
        indicators.assign(n, STMT_INDICATOR_NONE);
        // A column of NULLs and defaults alone sends no values: texts then.
        const BindKind storage = kind == BindKind::None ? BindKind::String : kind;
        values.resize(n, storage);
        pointers.assign(n, nullptr);
        for (size_t r = 0; r < n; ++r) {
            const QVariant &v = rows.at(first + qsizetype(r)).at(column);
            if (!v.isValid())
                indicators[r] = STMT_INDICATOR_DEFAULT;
            else if (isNullValue(v))
                indicators[r] = STMT_INDICATOR_NULL;
            else
                pointers[r] = values.store(r, v, storage);
        }
    }

    void bind(MYSQL_BIND &b)
    {
        std::memset(&b, 0, sizeof b);
        b.u.indicator = indicators.data();
        b.buffer_type = mysqlType(kind);
        b.is_unsigned = isUnsigned(kind);
        switch (kind) {
        case BindKind::Tiny:
            b.buffer = values.tinys.data();
            break;
        case BindKind::Long:
        case BindKind::ULong:
            b.buffer = values.int32s.data();
            break;
        case BindKind::LongLong:
        case BindKind::ULongLong:
            b.buffer = values.int64s.data();
            break;
        case BindKind::Double:
            b.buffer = values.doubles.data();
            break;
        case BindKind::Date:
        case BindKind::Time:
        case BindKind::DateTime:
            // Dates go through an array of pointers, as texts do.
            b.buffer = pointers.data();
            break;
        case BindKind::None:
        case BindKind::Blob:
        case BindKind::String:
            b.buffer = pointers.data();
            b.length = values.lengths.data();
            break;
        }
    }

    // Bytes this column adds to the request for a row, roughly.
    static qsizetype weight(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::QString:
            return 4 + 3 * static_cast<const QString *>(v.constData())->size();
        case QMetaType::QByteArray:
            return 4 + static_cast<const QByteArray *>(v.constData())->size();
        default:
            return 16;
        }
    }
};

} // namespace

namespace NativeQuery {

st_mysql *handle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The driver hands out its MYSQL* (registered under the struct's name).
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL *const *>(v.constData());
}

bool takesArrays(st_mysql *session)
{
    if (!session)
        return false;
    unsigned long capabilities = 0, extended = 0;
    if (mariadb_get_infov(session, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities) != 0 ||
        mariadb_get_infov(session, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended) != 0)
        return false;
    // A MySQL server announces CLIENT_MYSQL; MariaDB's array execution is an
    // extended capability of its own.
    return !(capabilities & CLIENT_MYSQL) &&
           (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
}

bool runArrays(st_mysql *session, const QString &sql, const QList<QVariantList> &rows,
               const std::function<void(qsizetype done)> &progress)
{
    if (rows.isEmpty() || !takesArrays(session))
        return false;
    const qsizetype columnCount = rows.first().size();
    std::vector<ArrayColumn> columns(static_cast<size_t>(columnCount));
    for (const QVariantList &row : rows) {
        if (row.size() != columnCount)
            return false;
        for (qsizetype c = 0; c < columnCount; ++c) {
            const QVariant &v = row.at(c);
            if (!v.isValid() || isNullValue(v))
                continue;
            const BindKind kind = bindKindOf(v);
            BindKind &seen = columns[size_t(c)].kind;
            if (seen == BindKind::None)
                seen = kind;
            else if (seen != kind)
                return false;
        }
    }

    MYSQL_STMT *st = mysql_stmt_init(session);
    if (!st)
        throw sessionError(session, sql);
    StatementGuard guard{st};
    const QByteArray text = sql.toUtf8();
    if (mysql_stmt_prepare(st, text.constData(), (unsigned long)text.size()) != 0)
        throw statementError(st, sql);
    if (mysql_stmt_param_count(st) != (unsigned long)columnCount)
        throw DbError(QStringLiteral("A instrução tem %1 parâmetros para %2 valores por linha")
                          .arg(mysql_stmt_param_count(st))
                          .arg(columnCount),
                      {}, sql);
    // Each execution is one request: batches stay well below the packet
    // size any server accepts, and the caller hears of each one.
    constexpr qsizetype MaxRows = 1000;
    constexpr qsizetype MaxBytes = 1 << 20;
    std::vector<MYSQL_BIND> binds(static_cast<size_t>(columnCount));
    qsizetype first = 0;
    while (first < rows.size()) {
        qsizetype count = 0, bytes = 0;
        while (first + count < rows.size() && count < MaxRows && (count == 0 || bytes < MaxBytes)) {
            for (const QVariant &v : rows.at(first + count))
                bytes += ArrayColumn::weight(v);
            ++count;
        }
        for (qsizetype c = 0; c < columnCount; ++c) {
            columns[size_t(c)].fill(rows, first, count, c);
            columns[size_t(c)].bind(binds[size_t(c)]);
        }
        unsigned int size = unsigned(count);
        if (mysql_stmt_attr_set(st, STMT_ATTR_ARRAY_SIZE, &size) != 0 ||
            mysql_stmt_bind_param(st, binds.data()) != 0 || mysql_stmt_execute(st) != 0)
            throw statementError(st, sql);
        first += count;
        if (progress)
            progress(first);
    }
    return true;
}

void run(st_mysql *session, const QString &sql, const QVariantList &params, RowSink &sink)
{
    if (!session)
        throw DbError(QStringLiteral("Não há conexão com o servidor"), QStringLiteral("2006"), sql);
    if (params.isEmpty())
        runText(session, sql, sink);
    else
        runPrepared(session, sql, params, sink);
}

} // namespace NativeQuery
