#include "workbook/XlsxReader.h"

#include "workbook/CellText.h"
#include "workbook/GridBuilder.h"
#include "workbook/WorkbookError.h"
#include "workbook/XmlScanner.h"
#include "workbook/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>

#include <charconv>
#include <climits>
#include <vector>

namespace XlsxReader {

namespace {

struct Relationship
{
    QString id;
    QString type;
    QString target; // a part name inside the package, without a leading "/"
};

// The part "xl/workbook.xml" keeps its relationships in "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

QString resolve(const QString &basePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    const qsizetype slash = basePart.lastIndexOf(QLatin1Char('/'));
    return QDir::cleanPath(basePart.left(slash + 1) + target);
}

bool typeIs(const QString &type, QLatin1String last)
{
    // Transitional and strict packages name the same relationship under
    // different roots; the last segment is what counts.
    return type.endsWith(QLatin1Char('/') + last);
}

void failOn(const XmlScanner &xml, const QString &fileName)
{
    if (xml.hasError())
        throw WorkbookError::damaged(fileName);
}

std::vector<Relationship> readRelationships(const ZipArchive &zip, const QString &basePart,
                                            const QString &fileName)
{
    std::vector<Relationship> list;
    const QString relsPart =
        basePart.isEmpty() ? QStringLiteral("_rels/.rels") : relationshipsOf(basePart);
    if (!zip.contains(relsPart))
        return list;
    XmlScanner xml(zip.read(relsPart));
    while (!xml.atEnd()) {
        xml.next();
        if (!xml.isStartElement() || !xml.nameIs("Relationship"))
            continue;
        if (xml.attribute("TargetMode") == QLatin1String("External"))
            continue;
        list.push_back({xml.attribute("Id"), xml.attribute("Type"),
                        resolve(basePart, xml.attribute("Target"))});
    }
    failOn(xml, fileName);
    return list;
}

// ECMA-376 writes characters XML cannot carry as "_xHHHH_" (a carriage
// return is "_x000D_"), and a literal "_x" as "_x005F_x".
QString unescape(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() &&
            text.at(i + 1) == QLatin1Char('x') && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// The text of an <si> or <is> element: its <t>, or the <t> of every run;
// phonetic guides (<rPh>) are not part of the text.
QString readStringItem(XmlScanner &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.next();
        if (xml.isEndElement()) {
            --depth;
        } else if (xml.isStartElement()) {
            if (xml.nameIs("rPh"))
                xml.skipElement();
            else if (xml.nameIs("t"))
                text += xml.readElementText();
            else
                ++depth;
        }
    }
    return unescape(text);
}

QStringList readSharedStrings(const ZipArchive &zip, const QString &part, const QString &fileName)
{
    QStringList strings;
    if (part.isEmpty() || !zip.contains(part))
        return strings;
    XmlScanner xml(zip.read(part));
    while (!xml.atEnd()) {
        xml.next();
        if (xml.isStartElement() && xml.nameIs("si"))
            strings.append(readStringItem(xml));
    }
    failOn(xml, fileName);
    return strings;
}

// What each cell style (an index into <cellXfs>) makes of a number.
std::vector<CellText::NumberKind> readStyles(const ZipArchive &zip, const QString &part,
                                             const QString &fileName)
{
    std::vector<CellText::NumberKind> kinds;
    if (part.isEmpty() || !zip.contains(part))
        return kinds;
    XmlScanner xml(zip.read(part));
    QHash<int, CellText::NumberKind> custom;
    std::vector<int> xfFormats;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.next();
        if (xml.isStartElement()) {
            if (xml.nameIs("numFmt")) {
                custom.insert(xml.intAttribute("numFmtId", 0),
                              CellText::formatCodeKind(xml.attribute("formatCode")));
            } else if (xml.nameIs("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.nameIs("xf")) {
                xfFormats.push_back(xml.intAttribute("numFmtId", 0));
            }
        } else if (xml.isEndElement() && xml.nameIs("cellXfs")) {
            inCellXfs = false;
        }
    }
    failOn(xml, fileName);
    kinds.reserve(xfFormats.size());
    for (int id : xfFormats)
        kinds.push_back(custom.contains(id) ? custom.value(id) : CellText::builtinFormatKind(id));
    return kinds;
}

bool parseNumber(QByteArrayView text, double *value)
{
    text = text.trimmed();
    if (text.startsWith('+'))
        text = text.sliced(1);
    const char *end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, *value);
    return r.ec == std::errc() && r.ptr == end && !text.isEmpty();
}

bool parseIndex(QByteArrayView text, int *value)
{
    text = text.trimmed();
    const char *end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, *value);
    return r.ec == std::errc() && r.ptr == end && !text.isEmpty();
}

// "D7" to row 6 and column 3, as CellText::parseCellName reads a name.
bool parseCellName(QByteArrayView name, int *row, int *column)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < name.size() &&
           ((name.at(i) >= 'A' && name.at(i) <= 'Z') || (name.at(i) >= 'a' && name.at(i) <= 'z'))) {
        col = col * 26 + ((name.at(i) & ~0x20) - 'A' + 1);
        if (col > 1'000'000)
            return false;
        ++i;
    }
    if (i == 0 || i == name.size())
        return false;
    qint64 r = 0;
    const char *end = name.data() + name.size();
    const auto parsed = std::from_chars(name.data() + i, end, r);
    if (parsed.ec != std::errc() || parsed.ptr != end || r < 1 || r > 100'000'000)
        return false;
    *row = int(r - 1);
    *column = int(col - 1);
    return true;
}

QString isoDate(const QString &text)
{
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid())
        return CellText::dateTime(dt.date(), dt.time());
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid())
        return CellText::dateTime(d);
    const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() ? CellText::timeOfDay(t) : QString();
}

struct Workbook
{
    QString sheetPart;
    QString sharedStringsPart;
    QString stylesPart;
    bool date1904 = false;
};

Workbook locateParts(const ZipArchive &zip, const QString &fileName)
{
    QString workbookPart;
    for (const Relationship &r : readRelationships(zip, {}, fileName))
        if (typeIs(r.type, QLatin1String("officeDocument")))
            workbookPart = r.target;
    if (workbookPart.isEmpty() && zip.contains(QStringLiteral("xl/workbook.xml")))
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (workbookPart.isEmpty() || !zip.contains(workbookPart))
        throw WorkbookError::notWorkbook(fileName);
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        throw WorkbookError::notWorkbook(
            fileName, QStringLiteral("é uma pasta de trabalho binária (xlsb); salve-a como xlsx"));

    Workbook wb;
    QStringList sheetIds;
    {
        XmlScanner xml(zip.read(workbookPart));
        bool rootSeen = false;
        while (!xml.atEnd()) {
            xml.next();
            if (!xml.isStartElement())
                continue;
            if (!rootSeen) {
                rootSeen = true;
                // A word-processing or presentation package has another root.
                if (!xml.nameIs("workbook"))
                    throw WorkbookError::notWorkbook(fileName);
            }
            if (xml.nameIs("workbookPr")) {
                const QString v = xml.attribute("date1904");
                wb.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.nameIs("sheet")) {
                if (xml.rawAttribute("id", true))
                    sheetIds.append(xml.attribute("id", true));
            }
        }
        failOn(xml, fileName);
    }

    const std::vector<Relationship> rels = readRelationships(zip, workbookPart, fileName);
    for (const Relationship &r : rels) {
        if (typeIs(r.type, QLatin1String("sharedStrings")))
            wb.sharedStringsPart = r.target;
        else if (typeIs(r.type, QLatin1String("styles")))
            wb.stylesPart = r.target;
    }
    for (const QString &id : sheetIds) {
        for (const Relationship &r : rels) {
            if (r.id == id && typeIs(r.type, QLatin1String("worksheet"))) {
                wb.sheetPart = r.target;
                break;
            }
        }
        if (!wb.sheetPart.isEmpty())
            break;
    }
    if (wb.sheetPart.isEmpty())
        throw WorkbookError::noWorksheet(fileName);
    if (!zip.contains(wb.sheetPart))
        throw WorkbookError::damaged(fileName);
    return wb;
}

} // namespace

bool isPackage(const ZipArchive &zip)
{
    return zip.contains(QStringLiteral("[Content_Types].xml")) ||
           zip.contains(QStringLiteral("xl/workbook.xml"));
}

TextGrid read(const ZipArchive &zip, const QString &fileName)
{
    const Workbook wb = locateParts(zip, fileName);
    const QStringList strings = readSharedStrings(zip, wb.sharedStringsPart, fileName);
    const std::vector<CellText::NumberKind> styles = readStyles(zip, wb.stylesPart, fileName);

    XmlScanner xml(zip.read(wb.sheetPart));
    GridBuilder grid(fileName);
    int row = -1;
    int nextColumn = 0;
    QByteArray decoded; // a value that is not plain text, as UTF-8
    while (!xml.atEnd()) {
        xml.next();
        if (!xml.isStartElement())
            continue;
        if (xml.nameIs("row")) {
            const int r = xml.intAttribute("r", INT_MIN);
            row = r != INT_MIN ? r - 1 : row + 1;
            nextColumn = 0;
            if (row < 0)
                throw WorkbookError::damaged(fileName);
            continue;
        }
        if (!xml.nameIs("c"))
            continue;

        int cellRow = row < 0 ? 0 : row;
        int column = nextColumn;
        const std::optional<QByteArrayView> ref = xml.rawAttribute("r");
        if (ref && !ref->isEmpty() && !parseCellName(*ref, &cellRow, &column))
            throw WorkbookError::damaged(fileName);
        nextColumn = column + 1;
        const QByteArrayView type = xml.rawAttribute("t").value_or(QByteArrayView());
        const int style = xml.intAttribute("s", 0);

        QByteArrayView value;
        QString inlineText;
        bool hasValue = false;
        bool hasInline = false;
        while (!xml.atEnd()) {
            xml.next();
            if (xml.isEndElement() && xml.nameIs("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.nameIs("v")) {
                if (!xml.readPlainText(&value)) {
                    decoded = xml.readElementText().toUtf8();
                    value = decoded;
                }
                hasValue = true;
            } else if (xml.nameIs("is")) {
                inlineText = readStringItem(xml);
                hasInline = true;
            } else {
                xml.skipElement(); // the formula, extensions
            }
        }
        failOn(xml, fileName);

        QString text;
        if (type == "inlineStr") {
            text = hasInline ? inlineText : QString::fromUtf8(value);
        } else if (!hasValue) {
            continue; // formatting alone
        } else if (type == "s") {
            int index = 0;
            if (!parseIndex(value, &index) || index < 0 || index >= strings.size())
                throw WorkbookError::damaged(fileName);
            text = strings.at(index);
        } else if (type == "str") {
            text = unescape(QString::fromUtf8(value));
        } else if (type == "b") {
            const QByteArrayView v = value.trimmed();
            text = CellText::boolean(v == "1" || v == "true");
        } else if (type == "e") {
            throw WorkbookError::errorValue(CellText::cellName(cellRow, column),
                                            CellText::errorValue(QString::fromUtf8(value)));
        } else if (type == "d") {
            text = isoDate(QString::fromUtf8(value.trimmed()));
            if (text.isEmpty())
                throw WorkbookError::damaged(fileName);
        } else {
            if (value.trimmed().isEmpty())
                continue;
            double number = 0;
            if (!parseNumber(value, &number))
                throw WorkbookError::damaged(fileName);
            const CellText::NumberKind kind = style >= 0 && size_t(style) < styles.size()
                                                  ? styles[size_t(style)]
                                                  : CellText::NumberKind::Number;
            text = kind == CellText::NumberKind::Number
                       ? CellText::number(number)
                       : CellText::serialDate(number, kind, wb.date1904);
        }
        grid.add(cellRow, column, text);
    }
    failOn(xml, fileName);
    return grid.take();
}

} // namespace XlsxReader
