/*
 * Turns a tooltip definition and a feature's values into the text to show, and reads the balloon's
 * settings from the embedded element. FindElement gives the span that separates XML from content,
 * and ReplacePlaceholders uses it to choose the escaping for each value. ParseElement takes the
 * element's text alone, parses it and hands the root to ReadSettings, whose style and radius are
 * the kind of input StyleSheet expects. The functions share no state except the constant patterns,
 * which are built on first use.
 */
#include "Widgets/ToolTips/ToolTipMarkup.h"

#include "XmlDom.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace zyl {
namespace ToolTipMarkup {

namespace {

const QRegularExpression& PlaceholderExpression()
{
    static const QRegularExpression expression(PlaceholderPattern());
    return expression;
}

const QRegularExpression& ElementExpression()
{
    // The option lets the dot match line breaks; without it an element with its children on
    // separate lines would not be found.
    static const QRegularExpression expression(ElementPattern(), QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

bool ParseBool(const std::wstring& text)
{
    const QString word = QString::fromStdWString(text).trimmed().toLower();
    return word == QLatin1String("true") || word == QLatin1String("1") || word == QLatin1String("yes");
}

double ParseNumber(const std::wstring& text, double fallback)
{
    bool ok = false;
    // QString::toDouble reads the "C" form whatever the process locale.
    const double value = QString::fromStdWString(text).trimmed().toDouble(&ok);
    // The whole trimmed text must be a number: "8" gives 8, while "8px" gives the fallback.
    return ok ? value : fallback;
}

// How the content of a definition (the text without its element) is shown,
// which decides how a value is escaped outside the element.
enum class ContentKind { Address, Rich, Plain };

} // namespace

const QString& PlaceholderPattern()
{
    static const QString pattern = QStringLiteral("%[A-Za-z_]+%");
    return pattern;
}

const QString& ElementPattern()
{
    static const QString pattern = QStringLiteral("<tooltip[^>]*(/>|>.*</tooltip>)");
    return pattern;
}

QString EscapeMarkup(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands it writes are not escaped again. Calling it twice
    // on the same text does escape them twice.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

bool IsAddress(const QString& content)
{
    // The comparison is case-sensitive and starts at the first character, so a leading blank or
    // line break makes the content something other than an address.
    return content.startsWith(QLatin1String("http://")) || content.startsWith(QLatin1String("https://")) ||
           content.startsWith(QLatin1String("file:///"));
}

ElementSpan FindElement(const QString& text)
{
    ElementSpan span;
    const QRegularExpressionMatch match = ElementExpression().match(text);
    if (match.hasMatch()) {
        span.start = match.capturedStart();
        span.length = match.capturedLength();
    }
    return span;
}

QString ReplacePlaceholders(const QString& definition, const ValueLookup& value)
{
    const ElementSpan span = FindElement(definition);
    const int elementStart = span.found() ? span.start : -1;
    const int elementEnd = span.found() ? span.start + span.length : -1;
    // The kind is judged without the element, whose own tag could make plain content look like
    // rich text, and before any value is put in, so a value cannot change it.
    const QString content = span.found() ? definition.left(span.start) + definition.mid(elementEnd) : definition;
    const ContentKind kind = IsAddress(content)             ? ContentKind::Address
                             : Qt::mightBeRichText(content) ? ContentKind::Rich
                                                            : ContentKind::Plain;

    // Two results are built side by side: the text as written, and (for a
    // plain content) its rich-text form, used when a value brings
    // characters that would otherwise be read as markup.
    QString asWritten, asRich;
    bool needsRich = false;
    auto literal = [&](int from, int to) {
        // Pieces inside the element are XML and stay as they are.
        auto piece = [&](int a, int b, bool inElement) {
            if (a >= b)
                return;
            const QString text = definition.mid(a, b - a);
            asWritten += text;
            if (inElement)
                asRich += text;
            else
                asRich += EscapeMarkup(text).replace(QLatin1Char('\n'), QLatin1String("<br>"));
        };
        // Cuts the range at the element's borders; a piece that lies outside the range comes out
        // empty and is skipped. With an element from 5 to 20, the range 3 to 25 gives 3 to 5, 5 to
        // 20 and 20 to 25.
        if (!span.found()) {
            piece(from, to, false);
            return;
        }
        piece(from, qMin(to, elementStart), false);
        piece(qMax(from, elementStart), qMin(to, elementEnd), true);
        piece(qMax(from, elementEnd), to, false);
    };

    int position = 0;
    // Matches run over the definition, not the result, so a value that itself contains "%Name%" is
    // not expanded again.
    QRegularExpressionMatchIterator matches = PlaceholderExpression().globalMatch(definition);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        literal(position, match.capturedStart());
        position = match.capturedEnd();
        const QString column = match.captured().mid(1, match.capturedLength() - 2);
        QString text;
        // The position is already past the placeholder, so one without a value vanishes from the
        // result.
        if (!value || !value(column, text) || text.isEmpty())
            continue;
        // Testing the start is enough: a placeholder holds no angle bracket and so cannot cross
        // the element's border.
        const bool inElement =
            span.found() && match.capturedStart() >= elementStart && match.capturedStart() < elementEnd;
        if (inElement || kind == ContentKind::Rich) {
            const QString escaped = EscapeMarkup(text);
            asWritten += escaped;
            asRich += escaped;
        } else if (kind == ContentKind::Address) {
            // Slash and colon stay, so a value may supply part of a path: "a b/c" becomes
            // "a%20b/c". A question mark or ampersand is encoded and cannot begin a query.
            const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text, "/:"));
            asWritten += encoded;
            asRich += encoded;
        } else {
            const QString escaped = EscapeMarkup(text);
            // One value with a markup character switches the whole result to the rich form: "A&B"
            // does, "AB" does not. A line break alone does not, as the comparison comes before its
            // replacement.
            needsRich = needsRich || escaped != text;
            asWritten += text;
            asRich += QString(escaped).replace(QLatin1Char('\n'), QLatin1String("<br>"));
        }
    }
    literal(position, definition.size());
    // The leading tag makes Qt recognise the result as rich text even if the content has no other
    // tag.
    if (kind == ContentKind::Plain && needsRich)
        return QStringLiteral("<qt>") + asRich;
    return asWritten;
}

Settings ReadSettings(const xercesc::DOMElement* element)
{
    Settings settings;
    if (!element)
        return settings;
    std::wstring text;
    if (XML::GetXMLElementValue(element, L"forcewebview", text))
        settings.forceWebView = ParseBool(text);
    text.clear();
    if (XML::GetXMLElementValue(element, L"radius", text))
        settings.radius = ParseNumber(text, 0);
    text.clear();
    if (XML::GetXMLElementValue(element, L"opacity", text))
        settings.opacity = ParseNumber(text, 1);
    text.clear();
    // The attribute wins; the child element is read only when the attribute gives nothing.
    if (XML::GetXMLAttributeValue(element, L"style", text) || XML::GetXMLElementValue(element, L"style", text))
        settings.style = QString::fromStdWString(text);
    for (const xercesc::DOMElement* child = element->getFirstElementChild(); child;
         child = child->getNextElementSibling()) {
        if (XML::ElementName(child) != L"script")
            continue;
        std::wstring id, entryPoint;
        // A script without an id is skipped, while a missing entry point just stays empty. The
        // list keeps document order.
        if (!XML::GetXMLAttributeValue(child, L"id", id))
            continue;
        XML::GetXMLAttributeValue(child, L"entrypoint", entryPoint);
        settings.scripts.append(Script{QString::fromStdWString(id), QString::fromStdWString(entryPoint),
                                       QString::fromStdWString(XML::ElementText(child))});
    }
    return settings;
}

bool ParseElement(const QString& elementText, Settings& settings, QString& error)
{
    std::string reason;
    const std::shared_ptr<xercesc::DOMDocument> document =
        XML::ParseDocumentFromMemory(elementText.toUtf8().toStdString(), &reason);
    if (!document || !document->getDocumentElement()) {
        error = QString::fromStdString(reason);
        return false;
    }
    // The nodes belong to the document, which must live until ReadSettings has copied their text
    // into strings.
    settings = ReadSettings(document->getDocumentElement());
    return true;
}

QString StyleSheet(const QString& style, double radius)
{
    if (style.isEmpty())
        return QString();
    QString balloon, frame;
    // With "background: #ffe; width: 200px" and radius 8, the balloon gets the background and
    // "border-radius: 8", the frame gets the width. "border-width" contains "border" and so stays
    // with the balloon.
    for (const QString& piece : style.split(QLatin1Char(';'))) {
        const bool size = piece.contains(QLatin1String("height")) ||
                          (piece.contains(QLatin1String("width")) && !piece.contains(QLatin1String("border")));
        (size ? frame : balloon) += piece + QLatin1Char(';');
    }
    if (!style.contains(QLatin1String("border-radius")))
        balloon += QStringLiteral("border-radius: ") + QString::number(radius, 'g');
    // Both texts go into one arg call; with two chained calls, a "%2" inside the style would be
    // taken for the second marker.
    return QStringLiteral("QFrame#BalloonInfo{%1} QFrame#InfoFrame{%2} QToolButton{background-color: transparent;}")
        .arg(balloon, frame);
}

} // namespace ToolTipMarkup
} // namespace zyl
