#include "ofx/Ofx.h"

#include "ofx/OfxText.h"
#include "workbook/FileBytes.h"

#include <QFileInfo>

namespace Ofx {

OfxStatement read(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    QByteArray bytes;
    QString reason;
    switch (FileBytes::read(path, MaxFileBytes, &bytes, &reason)) {
    case FileBytes::Failure::Unreadable:
        throw OfxError::unreadable(fileName, reason);
    case FileBytes::Failure::TooLarge:
        throw OfxError::tooLarge(fileName);
    case FileBytes::Failure::None:
        break;
    }
    if (bytes.isEmpty())
        throw OfxError::empty(fileName);

    const OfxText::Document doc = OfxText::parse(bytes);
    if (!doc.found)
        throw OfxError::notOfx(fileName);
    if (!doc.closed)
        throw OfxError::damaged(fileName);
    if (doc.statements.isEmpty())
        throw OfxError::noStatement(fileName, doc.statusMessage);

    const OfxText::Statement &first = doc.statements.first();
    OfxStatement result;
    result.account.bankId = first.bankId;
    result.account.branchId = first.branchId;
    result.account.accountId = first.accountId;
    result.account.creditCard = first.creditCard;
    int number = 0; // the file's transactions counted from 1, for the messages
    for (const OfxText::Statement &s : doc.statements) {
        if (s.creditCard != first.creditCard || s.bankId != first.bankId ||
            s.branchId != first.branchId || s.accountId != first.accountId)
            throw OfxError::severalAccounts(fileName);
        for (const OfxText::Transaction &t : s.transactions) {
            ++number;
            OfxTransaction out;
            out.date = OfxText::dayOf(t.posted);
            const std::optional<double> amount = OfxText::amountOf(t.amount);
            if (!out.date.isValid() || !amount)
                throw OfxError::badTransaction(fileName, number);
            out.amount = *amount;
            out.type = t.type.toUpper();
            out.fitId = t.fitId;
            out.checkNumber = t.checkNumber;
            out.name = t.name;
            out.memo = t.memo;
            result.transactions.append(out);
        }
        // The balance of the last statement that gives one that reads.
        if (const std::optional<double> balance = OfxText::amountOf(s.balance)) {
            result.ledgerBalance = balance;
            result.balanceDate = OfxText::dayOf(s.balanceDate);
        }
    }
    return result;
}

} // namespace Ofx
