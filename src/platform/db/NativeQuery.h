#pragma once
// One statement run through the MariaDB client library itself, on the very
// session the Qt driver opened (its transaction, its temporary tables, its
// session id, its timeouts), with the rows handed to a RowSink one by one as
// they come off the network: nothing buffers the whole result and no cell
// becomes a QVariant on the way.
//
// Without parameters the statement goes as text (every statement kind works
// there) and its result is read with mysql_use_result; with parameters it is
// a prepared statement whose values are bound, never spliced, and whose rows
// are fetched unbuffered. Values bind as the Qt driver binds them, and the
// columns come out with the types and values the Qt driver gives, so a list
// reads the same whichever way it was fetched.
//
// While the rows stream the session is busy: the sink must not run anything
// on the same connection. Whatever happens (an error, a lost connection, a
// sink that throws) the result is finished or discarded before run() returns,
// so the session is ready for the next statement.
//
// Callers own the reconnect policy (Connection::stream); run() only reports:
// a DbError with the client library's message and error code.

#include "db/RowSink.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

struct st_mysql;

namespace NativeQuery {

// The client library's handle of the session db has open (the QMYSQL
// driver's), or nullptr when db is closed or not a MySQL/MariaDB one.
st_mysql *handle(const QSqlDatabase &db);

void run(st_mysql *session, const QString &sql, const QVariantList &params, RowSink &sink);

// Whether the session's server takes a statement's parameters as arrays,
// many rows in one execution (MariaDB 10.2 and later; MySQL does not).
bool takesArrays(st_mysql *session);

// Runs sql, a statement with one row of "?" parameters (an INSERT ...
// VALUES (?, ...)), once for each of rows, many rows per execution through
// arrays of parameters: one exchange with the server per batch instead of a
// statement to parse per row. A value binds as run() binds it; a NULL of any
// type writes NULL and an invalid QVariant() the column's default.
// progress hears the rows sent so far after each batch.
//
// Returns false, having sent nothing, when the server does not take arrays
// or when a column's values are not all of one type (NULLs and defaults
// apart): the caller then sends the rows another way.
bool runArrays(st_mysql *session, const QString &sql, const QList<QVariantList> &rows,
               const std::function<void(qsizetype done)> &progress = {});

} // namespace NativeQuery
