// Times the reading of a 10,000-line bank statement, as an xlsx workbook
// and as an OFX file, next to baselines measured in the same run: for the
// xlsx, inflating its parts and walking their XML with QXmlStreamReader
// without making any cell text; for the OFX, libofx reading the same file.
// Prints the best of five runs of each (libofx: one) and the ratios. No
// database is needed.
//
//   bench_workbook [LINES]     (default 10000)

#include "StatementSamples.h"
#include "ofx/Ofx.h"
#include "workbook/Workbook.h"
#include "workbook/ZipArchive.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <libofx/libofx.h>

#include <cstdio>
#include <functional>

namespace {

double bestOf(int runs, const std::function<void()> &job)
{
    double best = 1e99;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        job();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

int countTransaction(const OfxTransactionData, void *user)
{
    ++*static_cast<int *>(user);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("extrato.xlsx"));
    const QString ofx = dir.filePath(QStringLiteral("extrato.ofx"));
    if (!StatementSamples::writeXlsx(xlsx, lines))
        return 1;
    {
        QFile f(ofx);
        if (!f.open(QIODevice::WriteOnly) || f.write(StatementSamples::ofxText(lines)) < 0)
            return 1;
    }

    int rows = 0;
    const double read = bestOf(5, [&] { rows = Workbook::read(xlsx).rowCount(); });
    QFile file(xlsx);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const double walk = bestOf(5, [&] {
        const ZipArchive zip(bytes, QStringLiteral("extrato.xlsx"));
        for (const char *part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            QXmlStreamReader xml(zip.read(QString::fromLatin1(part)));
            while (!xml.atEnd())
                xml.readNext();
        }
    });
    std::printf("xlsx, %d lines: read %.1f ms (%d rows); inflate and walk the XML %.1f ms; "
                "ratio %.2f\n",
                lines, read, rows, walk, read / walk);

    int transactions = 0;
    const double ofxRead =
        bestOf(5, [&] { transactions = int(Ofx::read(ofx).transactions.size()); });
    // libofx on the same file, as the other reader there is.
    int counted = 0;
    const double libofx = bestOf(1, [&] {
        counted = 0;
        LibofxContextPtr context = libofx_get_new_context();
        ofx_set_transaction_cb(context, countTransaction, &counted);
        libofx_proc_file(context, QFile::encodeName(ofx).constData(), OFX);
        libofx_free_context(context);
    });
    std::printf("ofx, %d lines: read %.1f ms (%d transactions); libofx on the same file %.1f ms "
                "(%d)\n",
                lines, ofxRead, transactions, libofx, counted);
    return rows == lines + 1 && transactions == lines ? 0 : 1;
}
