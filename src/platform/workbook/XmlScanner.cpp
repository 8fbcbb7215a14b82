#include "workbook/XmlScanner.h"

#include <QStringDecoder>

#include <charconv>
#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArrayView localPart(QByteArrayView qualified, bool *prefixed)
{
    const qsizetype colon = qualified.indexOf(':');
    *prefixed = colon >= 0;
    return colon >= 0 ? qualified.sliced(colon + 1) : qualified;
}

// The part as UTF-8: a UTF-16 part (it starts with its byte order mark) is
// converted, the byte order mark of a UTF-8 one dropped.
QByteArray utf8Part(const QByteArray &part)
{
    const auto convert = [&](QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding);
        const QString text = decoder(QByteArrayView(part).sliced(2));
        return text.toUtf8();
    };
    if (part.startsWith("\xFF\xFE"))
        return convert(QStringConverter::Utf16LE);
    if (part.startsWith("\xFE\xFF"))
        return convert(QStringConverter::Utf16BE);
    if (part.startsWith("\xEF\xBB\xBF"))
        return part.sliced(3);
    return part;
}

// The code point of a character reference's digits ("#65", "#x41"), or 0.
char32_t referencedCode(QByteArrayView name)
{
    if (name.size() < 2 || name.front() != '#')
        return 0;
    const bool hex = name.at(1) == 'x';
    const char *begin = name.data() + (hex ? 2 : 1);
    const char *end = name.data() + name.size();
    uint32_t code = 0;
    const auto r = std::from_chars(begin, end, code, hex ? 16 : 10);
    if (r.ec != std::errc() || r.ptr != end || begin == end)
        return 0;
    if (code == 0 || code >= 0x110000 || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return char32_t(code);
}

// What a reference stands for, as UTF-8; false for one XML does not know.
bool referenceText(QByteArrayView name, QByteArray *out)
{
    if (name == "lt")
        out->append('<');
    else if (name == "gt")
        out->append('>');
    else if (name == "amp")
        out->append('&');
    else if (name == "quot")
        out->append('"');
    else if (name == "apos")
        out->append('\'');
    else if (const char32_t code = referencedCode(name))
        out->append(QString::fromUcs4(&code, 1).toUtf8());
    else
        return false;
    return true;
}

} // namespace

XmlScanner::XmlScanner(const QByteArray &part) : m_bytes(utf8Part(part))
{
    m_s = m_bytes.constData();
    m_size = m_bytes.size();
    m_open.reserve(16);
    m_attributes.reserve(8);
}

XmlScanner::Token XmlScanner::fail()
{
    m_at = m_size;
    m_pendingEnd = false;
    return m_token = Token::Invalid;
}

XmlScanner::Token XmlScanner::next()
{
    if (m_token == Token::Invalid || m_token == Token::EndDocument)
        return m_token;
    if (m_pendingEnd) {
        // The end of an element written <x/>; its name is still in m_name.
        m_pendingEnd = false;
        m_attributes.clear();
        return m_token = Token::EndElement;
    }
    for (;;) {
        if (m_at >= m_size) {
            if (!m_open.empty() || !m_rootSeen)
                return fail();
            return m_token = Token::EndDocument;
        }
        if (m_s[m_at] != '<') {
            const void *lt = std::memchr(m_s + m_at, '<', size_t(m_size - m_at));
            const qsizetype end = lt ? static_cast<const char *>(lt) - m_s : m_size;
            if (m_open.empty()) {
                // Outside the root element only blanks may stand.
                for (qsizetype k = m_at; k < end; ++k)
                    if (!isBlank(m_s[k]))
                        return fail();
                m_at = end;
                continue;
            }
            if (!checkReferences(m_at, end))
                return fail();
            m_text = QByteArrayView(m_s + m_at, end - m_at);
            m_textIsCdata = false;
            m_at = end;
            return m_token = Token::Characters;
        }
        if (m_at + 1 >= m_size)
            return fail();
        const char c = m_s[m_at + 1];
        if (c == '!' || c == '?') {
            bool cdata = false;
            if (!readSpecial(&cdata))
                return fail();
            if (cdata)
                return m_token = Token::Characters;
            continue;
        }
        if (!readTag())
            return fail();
        return m_token;
    }
}

// A comment, a processing instruction or a CDATA section at m_at; a CDATA
// section (inside the root only) sets cdata and its text.
bool XmlScanner::readSpecial(bool *cdata)
{
    const QByteArrayView rest(m_s + m_at, m_size - m_at);
    const auto skipTo = [&](QByteArrayView close, qsizetype from) {
        const qsizetype end = rest.indexOf(close, from);
        if (end < 0)
            return false;
        m_at += end + close.size();
        return true;
    };
    if (rest.startsWith("<!--"))
        return skipTo("-->", 4);
    if (rest.startsWith("<?"))
        return skipTo("?>", 2);
    if (rest.startsWith("<![CDATA[")) {
        if (m_open.empty())
            return false;
        const qsizetype end = rest.indexOf("]]>", 9);
        if (end < 0)
            return false;
        m_text = rest.sliced(9, end - 9);
        m_textIsCdata = true;
        m_at += end + 3;
        *cdata = true;
        return true;
    }
    return false; // a document type declaration, or nothing XML knows
}

// A start or end tag at m_at.
bool XmlScanner::readTag()
{
    m_attributes.clear();
    qsizetype i = m_at + 1;
    if (m_s[i] == '/') {
        ++i;
        const qsizetype begin = i;
        while (i < m_size && m_s[i] != '>' && !isBlank(m_s[i]))
            ++i;
        const QByteArrayView qualified(m_s + begin, i - begin);
        while (i < m_size && isBlank(m_s[i]))
            ++i;
        if (i >= m_size || m_s[i] != '>' || m_open.empty() || m_open.back() != qualified)
            return false;
        m_open.pop_back();
        bool prefixed = false;
        m_name = localPart(qualified, &prefixed);
        m_at = i + 1;
        m_token = Token::EndElement;
        return true;
    }

    const qsizetype begin = i;
    while (i < m_size && m_s[i] != '>' && m_s[i] != '/' && !isBlank(m_s[i]))
        ++i;
    const QByteArrayView qualified(m_s + begin, i - begin);
    if (qualified.isEmpty() || (m_open.empty() && m_rootSeen))
        return false; // no name, or a second root
    bool empty = false;
    for (;;) {
        while (i < m_size && isBlank(m_s[i]))
            ++i;
        if (i >= m_size)
            return false;
        if (m_s[i] == '>') {
            ++i;
            break;
        }
        if (m_s[i] == '/') {
            if (i + 1 >= m_size || m_s[i + 1] != '>')
                return false;
            empty = true;
            i += 2;
            break;
        }
        const qsizetype nameBegin = i;
        while (i < m_size && m_s[i] != '=' && m_s[i] != '>' && m_s[i] != '/' && !isBlank(m_s[i]))
            ++i;
        const QByteArrayView attributeName(m_s + nameBegin, i - nameBegin);
        while (i < m_size && isBlank(m_s[i]))
            ++i;
        if (attributeName.isEmpty() || i >= m_size || m_s[i] != '=')
            return false;
        ++i;
        while (i < m_size && isBlank(m_s[i]))
            ++i;
        if (i >= m_size || (m_s[i] != '"' && m_s[i] != '\''))
            return false;
        const char quote = m_s[i++];
        const void *close = std::memchr(m_s + i, quote, size_t(m_size - i));
        if (!close)
            return false;
        const qsizetype valueEnd = static_cast<const char *>(close) - m_s;
        const QByteArrayView value(m_s + i, valueEnd - i);
        if (value.contains('<') || !checkReferences(i, valueEnd))
            return false;
        Attribute a;
        a.localName = localPart(attributeName, &a.prefixed);
        a.value = value;
        m_attributes.push_back(a);
        i = valueEnd + 1;
    }
    bool prefixed = false;
    m_name = localPart(qualified, &prefixed);
    m_rootSeen = true;
    if (empty)
        m_pendingEnd = true;
    else
        m_open.push_back(qualified);
    m_at = i;
    m_token = Token::StartElement;
    return true;
}

bool XmlScanner::checkReferences(qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to;) {
        const void *amp = std::memchr(m_s + i, '&', size_t(to - i));
        if (!amp)
            return true;
        const qsizetype at = static_cast<const char *>(amp) - m_s;
        const qsizetype limit = qMin(to, at + 12);
        qsizetype semi = at + 1;
        while (semi < limit && m_s[semi] != ';')
            ++semi;
        if (semi >= limit)
            return false;
        QByteArray scratch;
        if (!referenceText(QByteArrayView(m_s + at + 1, semi - at - 1), &scratch))
            return false;
        i = semi + 1;
    }
    return true;
}

QString XmlScanner::decode(QByteArrayView raw, bool attribute)
{
    bool plain = true;
    for (const char c : raw)
        if (c == '&' || c == '\r' || (attribute && (c == '\t' || c == '\n'))) {
            plain = false;
            break;
        }
    if (plain)
        return QString::fromUtf8(raw);
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '&') {
            const qsizetype semi = raw.indexOf(';', i + 1);
            if (semi > i && referenceText(raw.sliced(i + 1, semi - i - 1), &out)) {
                i = semi;
                continue;
            }
            out.append(c); // checked when read: only in CDATA text
        } else if (c == '\r') {
            if (i + 1 < raw.size() && raw.at(i + 1) == '\n')
                continue; // CR LF is one line end
            out.append(attribute ? ' ' : '\n');
        } else if (attribute && (c == '\t' || c == '\n')) {
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    return QString::fromUtf8(out);
}

std::optional<QByteArrayView> XmlScanner::rawAttribute(QByteArrayView localName,
                                                       bool prefixed) const
{
    if (m_token != Token::StartElement)
        return std::nullopt;
    for (const Attribute &a : m_attributes)
        if (a.prefixed == prefixed && a.localName == localName)
            return a.value;
    return std::nullopt;
}

QString XmlScanner::attribute(QByteArrayView localName, bool prefixed) const
{
    const std::optional<QByteArrayView> raw = rawAttribute(localName, prefixed);
    return raw ? decode(*raw, true) : QString();
}

int XmlScanner::intAttribute(QByteArrayView localName, int fallback) const
{
    const std::optional<QByteArrayView> raw = rawAttribute(localName);
    if (!raw)
        return fallback;
    QByteArrayView v = raw->trimmed();
    if (v.startsWith('+'))
        v = v.sliced(1);
    int value = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), value);
    return (r.ec == std::errc() && r.ptr == v.data() + v.size() && !v.isEmpty()) ? value : fallback;
}

QString XmlScanner::text() const
{
    if (m_token != Token::Characters)
        return QString();
    if (!m_textIsCdata)
        return decode(m_text, false);
    // A CDATA section holds no references, but its line ends count too.
    if (!m_text.contains('\r'))
        return QString::fromUtf8(m_text);
    QByteArray t = m_text.toByteArray();
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return QString::fromUtf8(t);
}

QString XmlScanner::readElementText()
{
    QString out;
    walkToEnd(&out);
    return out;
}

bool XmlScanner::readPlainText(QByteArrayView *raw)
{
    if (m_token != Token::StartElement)
        return false;
    if (m_pendingEnd) {
        next();
        *raw = QByteArrayView();
        return true;
    }
    const void *lt = std::memchr(m_s + m_at, '<', size_t(m_size - m_at));
    if (!lt)
        return false;
    const qsizetype end = static_cast<const char *>(lt) - m_s;
    if (end + 1 >= m_size || m_s[end + 1] != '/')
        return false;
    const QByteArrayView text(m_s + m_at, end - m_at);
    if (text.contains('&') || text.contains('\r'))
        return false;
    if (!text.isEmpty())
        next(); // the characters
    next();     // the end tag, checked against the element
    *raw = text;
    return m_token == Token::EndElement;
}

void XmlScanner::skipElement()
{
    walkToEnd(nullptr);
}

void XmlScanner::walkToEnd(QString *text)
{
    if (m_token != Token::StartElement)
        return;
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Token::Characters:
            if (text)
                *text += this->text();
            break;
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        case Token::EndDocument:
        case Token::Invalid:
            return;
        }
    }
}
