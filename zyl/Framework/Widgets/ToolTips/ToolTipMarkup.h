#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QString>

#include <functional>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace zyl {

// The tooltip definition markup: a text with placeholders "%Name%"
// (letters and underscores) for a feature's attribute values and at most
// one `tooltip` element whose children set the balloon:
//
//   <tooltip style="background: #ffe; width: 200px">
//     <forcewebview>true</forcewebview>  the content goes to the web view
//     <radius>8</radius>                 rounded corners, pixels
//     <opacity>0.9</opacity>             at least 0.1
//     <style>...</style>                 when the attribute is absent
//     <script id="s1" entrypoint="run">...</script>  for the program
//   </tooltip>
//
// The element is the first "<tooltip" up to the last "</tooltip>" (or the
// first "/>" of an empty one); it is cut out of the text and read as an XML
// document of its own through the hardened XML layer (no DTD, no entity,
// no network). What is left is the content: an http, https or file
// address, HTML, or plain text.
//
// Attribute values are data, never markup: they are escaped for the place
// they land in (XML inside the element, HTML in HTML content, percent
// encoding in an address), and a plain-text definition that receives a
// value with markup characters is turned into the equivalent rich text, so
// the value shows as written. A value can therefore add neither a
// `tooltip` nor a `script` element nor a tag of its own.
namespace ToolTipMarkup {

// The placeholder form and the element's form (both case-sensitive; the
// element pattern matches across lines and is greedy).
PVFRAMEWORK_EXPORT const QString& PlaceholderPattern();
PVFRAMEWORK_EXPORT const QString& ElementPattern();

// The value of a column as text; false when the placeholder gives nothing
// (no such column, a null value, a non-scalar column).
using ValueLookup = std::function<bool(const QString& column, QString& value)>;

// Replaces every placeholder of the definition with its value, escaped as
// above. Percent signs that form no placeholder stay as they are.
PVFRAMEWORK_EXPORT QString ReplacePlaceholders(const QString& definition, const ValueLookup& value);

// Escapes &, <, >, " and ' as character references.
PVFRAMEWORK_EXPORT QString EscapeMarkup(const QString& text);

// Where the element lies in a text; length 0 when there is none.
struct ElementSpan {
    int start = 0;
    int length = 0;
    bool found() const { return length > 0; }
};
PVFRAMEWORK_EXPORT ElementSpan FindElement(const QString& text);

struct Script {
    QString id;
    QString entryPoint;
    QString code;
};

// The settings a `tooltip` element gives; defaults for what it leaves out.
struct Settings {
    bool forceWebView = false;
    double radius = 0;
    double opacity = 1;
    QString style;
    QList<Script> scripts;
};

// Reads the element's text. False, with the parser's reason in error, when
// it is not a well-formed document (a DOCTYPE is refused); settings are
// then untouched.
PVFRAMEWORK_EXPORT bool ParseElement(const QString& elementText, Settings& settings, QString& error);

// Reads the settings of a parsed `tooltip` element (null: defaults).
PVFRAMEWORK_EXPORT Settings ReadSettings(const xercesc::DOMElement* element);

// The balloon's style sheet for a style text: size declarations ("height",
// or "width" without "border") go to the content frame, the rest to the
// balloon, which also gets the corner radius unless a piece names
// "border-radius". Empty for an empty style (the style sheet stays).
PVFRAMEWORK_EXPORT QString StyleSheet(const QString& style, double radius);

// True for a content that the balloon loads as an address.
PVFRAMEWORK_EXPORT bool IsAddress(const QString& content);

} // namespace ToolTipMarkup
} // namespace zyl
