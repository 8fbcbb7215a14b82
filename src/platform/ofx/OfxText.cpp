#include "ofx/OfxText.h"

#include "workbook/TextDecoding.h"

namespace OfxText {

namespace {

// Walks the tags of the text: <NAME>, </NAME> or <NAME/>, with the text that
// follows each; processing instructions, comments and declarations are
// passed over. Names are upper-cased.
class Tags
{
public:
    explicit Tags(QStringView text) : m_s(text) {}

    // False at the end of the text or at a tag cut short.
    bool next()
    {
        const qsizetype n = m_s.size();
        while (true) {
            if (m_pendingEnd) {
                m_pendingEnd = false;
                m_end = true;
                m_value = {};
                return true;
            }
            const qsizetype open = m_s.indexOf(QLatin1Char('<'), m_at);
            if (open < 0)
                return false;
            if (m_s.mid(open, 4) == QLatin1String("<!--")) {
                const qsizetype close = m_s.indexOf(QLatin1String("-->"), open + 4);
                m_at = close < 0 ? n : close + 3;
                continue;
            }
            const qsizetype close = m_s.indexOf(QLatin1Char('>'), open + 1);
            if (close < 0)
                return false;
            QStringView tag = m_s.mid(open + 1, close - open - 1).trimmed();
            m_at = close + 1;
            if (tag.isEmpty() || tag.front() == QLatin1Char('?') || tag.front() == QLatin1Char('!'))
                continue;
            m_end = tag.front() == QLatin1Char('/');
            if (m_end)
                tag = tag.mid(1).trimmed();
            m_pendingEnd = !m_end && tag.endsWith(QLatin1Char('/'));
            if (m_pendingEnd)
                tag.chop(1);
            const qsizetype blank = tag.indexOf(QLatin1Char(' '));
            m_name = (blank < 0 ? tag : tag.left(blank)).toString().toUpper();
            const qsizetype following = m_s.indexOf(QLatin1Char('<'), m_at);
            m_value = m_end ? QStringView() : m_s.mid(m_at, (following < 0 ? n : following) - m_at);
            return true;
        }
    }
    bool isEnd() const { return m_end; }
    const QString &name() const { return m_name; }
    QStringView rawValue() const { return m_value; }

private:
    QStringView m_s;
    qsizetype m_at = 0;
    bool m_end = false;
    bool m_pendingEnd = false;
    QString m_name;
    QStringView m_value;
};

QString decodeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
            if (semi > i + 1 && semi - i <= 10) {
                const QString name = text.mid(i + 1, semi - i - 1);
                QString decoded;
                if (name == QLatin1String("amp"))
                    decoded = QStringLiteral("&");
                else if (name == QLatin1String("lt"))
                    decoded = QStringLiteral("<");
                else if (name == QLatin1String("gt"))
                    decoded = QStringLiteral(">");
                else if (name == QLatin1String("quot"))
                    decoded = QStringLiteral("\"");
                else if (name == QLatin1String("apos"))
                    decoded = QStringLiteral("'");
                else if (name == QLatin1String("nbsp"))
                    decoded = QStringLiteral(" ");
                else if (name.startsWith(QLatin1Char('#'))) {
                    bool ok = false;
                    const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                          ? name.mid(2).toUInt(&ok, 16)
                                          : name.mid(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code < 0x110000)
                        decoded = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                }
                if (!decoded.isEmpty()) {
                    out += decoded;
                    i = semi;
                    continue;
                }
            }
        }
        out += text.at(i); // a bare "&" is just an ampersand
    }
    return out;
}

} // namespace

QDate dayOf(const QString &value)
{
    if (value.size() < 8)
        return {};
    int digits[8];
    for (int k = 0; k < 8; ++k) {
        if (value.at(k) < QLatin1Char('0') || value.at(k) > QLatin1Char('9'))
            return {};
        digits[k] = value.at(k).unicode() - '0';
    }
    return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                 digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
}

std::optional<double> amountOf(const QString &amount)
{
    QString a = amount;
    a.remove(QLatin1Char(' '));
    if (a.startsWith(QLatin1Char('+')))
        a.remove(0, 1);
    const qsizetype comma = a.lastIndexOf(QLatin1Char(','));
    const qsizetype point = a.lastIndexOf(QLatin1Char('.'));
    if (comma >= 0 && comma > point) {
        a.remove(QLatin1Char('.')); // thousands points before a decimal comma
        a.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (comma >= 0) {
        a.remove(QLatin1Char(',')); // thousands commas before a decimal point
    }
    bool ok = false;
    const double value = a.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

Document parse(const QByteArray &bytes)
{
    Document doc;
    const QString text = TextDecoding::decode(bytes).text;
    const qsizetype begin = text.indexOf(QLatin1String("<OFX"), 0, Qt::CaseInsensitive);
    if (begin < 0)
        return doc;
    Tags tags(QStringView(text).mid(begin));

    enum class Section { None, Account, List, Transaction, Balance, Other };
    Section section = Section::None;
    Statement *st = nullptr;
    Transaction *tx = nullptr;
    QString skipping; // an aggregate inside a transaction that we pass over
    QString statusCode;
    QString statusMessage;

    static const QStringList nestedInTransaction = {
        QStringLiteral("PAYEE"),    QStringLiteral("BANKACCTTO"),   QStringLiteral("CCACCTTO"),
        QStringLiteral("CURRENCY"), QStringLiteral("ORIGCURRENCY"), QStringLiteral("IMAGEDATA"),
    };

    while (tags.next()) {
        const QString &name = tags.name();
        if (tags.isEnd()) {
            if (!skipping.isEmpty()) {
                if (name == skipping)
                    skipping.clear();
                continue;
            }
            if (name == QLatin1String("OFX"))
                doc.closed = true;
            else if (name == QLatin1String("STMTTRN") && section == Section::Transaction)
                section = Section::List;
            else if (name == QLatin1String("BANKTRANLIST") ||
                     name == QLatin1String("BANKACCTFROM") || name == QLatin1String("CCACCTFROM") ||
                     name == QLatin1String("LEDGERBAL") || name == QLatin1String("AVAILBAL"))
                section = Section::None;
            else if (name == QLatin1String("STMTRS") || name == QLatin1String("CCSTMTRS")) {
                section = Section::None;
                st = nullptr;
            }
            continue;
        }

        // A start tag; its value is the text right after it.
        if (!skipping.isEmpty())
            continue;
        const QString value = decodeEntities(tags.rawValue().trimmed().toString());
        if (name == QLatin1String("OFX")) {
            doc.found = true;
        } else if (name == QLatin1String("STMTRS") || name == QLatin1String("CCSTMTRS")) {
            doc.statements.append(Statement());
            st = &doc.statements.last();
            st->creditCard = name == QLatin1String("CCSTMTRS");
            section = Section::None;
        } else if (name == QLatin1String("CODE")) {
            if (statusCode.isEmpty() && value != QLatin1String("0"))
                statusCode = value;
        } else if (name == QLatin1String("MESSAGE")) {
            if (statusMessage.isEmpty() && !statusCode.isEmpty())
                statusMessage = value;
        } else if (!st) {
            continue; // sign-on and other replies
        } else if (name == QLatin1String("BANKACCTFROM") || name == QLatin1String("CCACCTFROM")) {
            section = Section::Account;
        } else if (name == QLatin1String("BANKTRANLIST")) {
            section = Section::List;
        } else if (name == QLatin1String("STMTTRN")) {
            // An unclosed transaction ends where the next one begins.
            st->transactions.append(Transaction());
            tx = &st->transactions.last();
            section = Section::Transaction;
        } else if (name == QLatin1String("LEDGERBAL")) {
            section = Section::Balance;
        } else if (name == QLatin1String("AVAILBAL")) {
            section = Section::Other;
        } else if (section == Section::Account) {
            if (name == QLatin1String("BANKID"))
                st->bankId = value;
            else if (name == QLatin1String("BRANCHID"))
                st->branchId = value;
            else if (name == QLatin1String("ACCTID"))
                st->accountId = value;
            else if (name == QLatin1String("ACCTTYPE"))
                st->accountType = value;
        } else if (section == Section::Transaction) {
            if (nestedInTransaction.contains(name))
                skipping = name;
            else if (name == QLatin1String("TRNTYPE"))
                tx->type = value;
            else if (name == QLatin1String("DTPOSTED"))
                tx->posted = value;
            else if (name == QLatin1String("TRNAMT"))
                tx->amount = value;
            else if (name == QLatin1String("FITID"))
                tx->fitId = value;
            else if (name == QLatin1String("CHECKNUM"))
                tx->checkNumber = value;
            else if (name == QLatin1String("NAME"))
                tx->name = value;
            else if (name == QLatin1String("MEMO"))
                tx->memo = value;
        } else if (section == Section::List) {
            if (name == QLatin1String("DTSTART"))
                st->start = value;
            else if (name == QLatin1String("DTEND"))
                st->end = value;
        } else if (section == Section::Balance) {
            if (name == QLatin1String("BALAMT"))
                st->balance = value;
            else if (name == QLatin1String("DTASOF"))
                st->balanceDate = value;
        } else if (name == QLatin1String("CURDEF")) {
            st->currency = value;
        }
    }
    if (!statusCode.isEmpty())
        doc.statusMessage = statusMessage.isEmpty() ? statusCode : statusMessage;
    return doc;
}

} // namespace OfxText
