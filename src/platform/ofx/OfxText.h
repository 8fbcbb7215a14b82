#pragma once
// The bank's OFX text, read leniently. Real files depart from the
// standard in several ways, each seen in exports of Brazilian banks:
// - a "CHARSET:1252" header over a UTF-8 body (read by the header, "ação"
//   would turn into "aÃ§Ã£o"); here the body's bytes decide (TextDecoding);
// - a bare "&" in a name ("C&A"), which an SGML parser takes for an entity
//   reference; here it is just an ampersand;
// - elements no version of the standard has, inside a transaction;
// - a transaction whose </STMTTRN> is missing: the next one begins there;
// - leaf elements left open in XML 2.x files as in SGML ones;
// - amounts with a decimal comma or thousands separators ("1.234,56");
// - posting dates with a time and a zone, where only the day the bank wrote
//   counts for a statement line.
// So SGML (OFX 1.x) and XML (OFX 2.x) are read alike: leaf values end at the
// next tag whether closed or not, closing tags are optional, unknown
// elements are passed over.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace OfxText {

struct Transaction
{
    QString type, posted, amount, fitId, checkNumber, name, memo; // values as the bank wrote them
};

struct Statement
{
    bool creditCard = false;
    QString bankId, branchId, accountId, accountType, currency;
    QString start, end; // DTSTART, DTEND
    QString balance, balanceDate;
    QList<Transaction> transactions;
};

struct Document
{
    bool found = false;    // an <OFX> element begins
    bool closed = false;   // and ends with </OFX> (a file cut short does not)
    QString statusMessage; // a non-zero status's MESSAGE, or its CODE
    QList<Statement> statements;
};

// Decodes the bytes (UTF-8 or Windows-1252, whatever the header says) and
// reads them leniently. Values are entity-decoded and trimmed.
Document parse(const QByteArray &bytes);

// "1.234,56", "1234,56", "+1234.56" read as 1234.56; nothing for a text
// that is not an amount.
std::optional<double> amountOf(const QString &amount);
// "20240315235900[-3:BRT]" is the 15th: the day the bank wrote, whatever
// time and zone follow it; an invalid date for a value that does not begin
// with the eight digits of a real day.
QDate dayOf(const QString &value);

} // namespace OfxText
