#pragma once
// A small pull reader for the XML parts of a workbook package. A worksheet
// of tens of thousands of rows is hundreds of thousands of elements, and a
// general reader that makes a string of every name and a list of every
// element's attributes spends most of the reading on that; this one hands
// out views into the part's bytes and decodes only the texts asked for.
//
// What it reads is what the parts of a package use: UTF-8 (a part in UTF-16
// is converted first), elements with attributes, namespace prefixes (names
// are compared by their local part; attribute() tells a prefixed attribute
// apart), the five predefined entities and character references, CDATA
// sections, comments and processing instructions. A document type
// declaration is refused: no part of a workbook has one, and its entities
// could make a small file expand without end. Line ends are normalised as
// XML says (CR LF and CR read as LF).
//
// The document must be well formed: every element closed in order, one
// root, attribute values quoted, references known. Anything else makes
// next() return Invalid, and it stays Invalid; the caller then calls the
// file damaged.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

class XmlScanner
{
public:
    enum class Token { StartElement, EndElement, Characters, EndDocument, Invalid };

    explicit XmlScanner(const QByteArray &part);

    Token next();
    Token token() const { return m_token; }
    bool atEnd() const { return m_token == Token::EndDocument || m_token == Token::Invalid; }
    bool hasError() const { return m_token == Token::Invalid; }
    bool isStartElement() const { return m_token == Token::StartElement; }
    bool isEndElement() const { return m_token == Token::EndElement; }

    // The local name of the element of a StartElement or EndElement.
    QByteArrayView name() const { return m_name; }
    bool nameIs(const char *localName) const { return m_name == QByteArrayView(localName); }

    // A StartElement's attribute by its local name: without a prefix, or,
    // with prefixed set, with one ("r:id"). The value as written, or decoded.
    std::optional<QByteArrayView> rawAttribute(QByteArrayView localName,
                                               bool prefixed = false) const;
    QString attribute(QByteArrayView localName, bool prefixed = false) const;
    // An attribute's value read as a whole number (blanks around it
    // allowed); fallback when it is missing or not a number.
    int intAttribute(QByteArrayView localName, int fallback) const;

    // The text of a Characters token, decoded.
    QString text() const;

    // At a StartElement: the text of the element up to its end, decoded,
    // the text of any element inside it included.
    QString readElementText();
    // At a StartElement whose content is plain text (no reference, no CR,
    // no element, no CDATA, as a cell's number is written): that text as
    // written, the element read to its end. False, with nothing read, for
    // any other content (readElementText() then), or when the end tag does
    // not match (the scanner is then Invalid).
    bool readPlainText(QByteArrayView *raw);
    // At a StartElement: on to its EndElement.
    void skipElement();

private:
    struct Attribute
    {
        QByteArrayView localName;
        bool prefixed;
        QByteArrayView value;
    };

    Token fail();
    // From a StartElement on to its EndElement, collecting the text on the
    // way when text is given.
    void walkToEnd(QString *text);
    bool readTag();
    bool readSpecial(bool *cdata);
    bool checkReferences(qsizetype from, qsizetype to) const;
    static QString decode(QByteArrayView raw, bool attribute);

    QByteArray m_bytes;
    const char *m_s = nullptr;
    qsizetype m_size = 0;
    qsizetype m_at = 0;
    Token m_token = Token::Characters;
    QByteArrayView m_name;
    QByteArrayView m_text;
    bool m_textIsCdata = false;
    bool m_pendingEnd = false; // a <x/> gives its EndElement next
    bool m_rootSeen = false;
    std::vector<QByteArrayView> m_open; // qualified names of the open elements
    std::vector<Attribute> m_attributes;
};
