// The tooltip definition markup: placeholders filled with escaped values
// (a value never becomes markup), the `tooltip` element's settings, its
// style split into the two frames, and refused elements.

#include "Widgets/ToolTips/ToolTipMarkup.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>

namespace {

namespace markup = zyl::ToolTipMarkup;

const std::map<QString, QString>& Row()
{
    static const std::map<QString, QString> row = {
        {QStringLiteral("Name"), QStringLiteral("Town Hall")},
        {QStringLiteral("Floors"), QStringLiteral("7")},
        {QStringLiteral("Markup"), QStringLiteral("<b>x</b> & 100%")},
        {QStringLiteral("Element"), QStringLiteral("<tooltip><forcewebview>true</forcewebview></tooltip>")},
        {QStringLiteral("Echo"), QStringLiteral("%Floors%")},
        {QStringLiteral("Quote"), QStringLiteral("a\"/><script id=\"evil\">run()</script><x y=\"")},
    };
    return row;
}

bool Lookup(const QString& column, QString& text)
{
    auto it = Row().find(column);
    if (it == Row().end())
        return false;
    text = it->second;
    return true;
}

TEST(ToolTipMarkup, PlaceholdersAreReplacedAndValuesEscaped)
{
    struct Case {
        QString definition;
        QString expected;
    };
    const Case cases[] = {
        // a string and a number column
        {"%Name% has %Floors% floors", "Town Hall has 7 floors"},
        // an unknown column and a value the lookup refuses (null) give nothing
        {"a%Missing%b%Null_Value%c", "abc"},
        // "%" followed by a blank stays; a later placeholder is still filled
        {"50 % of %Name%", "50 % of Town Hall"},
        // names hold letters and underscores only
        {"%Floor2% %Name", "%Floor2% %Name"},
        // markup characters of a value in a plain definition: the whole
        // text becomes the equivalent rich text, the value shown as written
        {"Name:\n%Markup%", "<qt>Name:<br>&lt;b&gt;x&lt;/b&gt; &amp; 100%"},
        // a whole element in a value is text, never an element
        {"%Element%", "<qt>&lt;tooltip&gt;&lt;forcewebview&gt;true&lt;/forcewebview&gt;&lt;/tooltip&gt;"},
        // in a rich definition the value is escaped in place
        {"<b>%Markup%</b>", "<b>&lt;b&gt;x&lt;/b&gt; &amp; 100%</b>"},
        // a value is not read again for placeholders
        {"%Echo%", "%Floors%"},
        // in an address the value is percent-encoded
        {"http://example.test/?q=%Name%&m=%Markup%",
         "http://example.test/?q=Town%20Hall&m=%3Cb%3Ex%3C/b%3E%20%26%20100%25"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markup::ReplacePlaceholders(c.definition, Lookup), c.expected) << c.definition.toStdString();
}

TEST(ToolTipMarkup, ValueInsideTheElementStaysData)
{
    const QString filled = markup::ReplacePlaceholders(
        QStringLiteral("<tooltip style=\"%Quote%\"><radius>4</radius></tooltip>%Name%"), Lookup);
    const markup::ElementSpan span = markup::FindElement(filled);
    ASSERT_TRUE(span.found());
    EXPECT_EQ(filled.mid(span.start + span.length), QStringLiteral("Town Hall"));
    markup::Settings settings;
    QString error;
    ASSERT_TRUE(markup::ParseElement(filled.mid(span.start, span.length), settings, error)) << error.toStdString();
    EXPECT_EQ(settings.style, Row().at(QStringLiteral("Quote")));
    EXPECT_TRUE(settings.scripts.isEmpty());
    EXPECT_EQ(settings.radius, 4);
}

TEST(ToolTipMarkup, ElementIsFoundGreedilyAcrossLines)
{
    struct Case {
        QString text;
        QString element;
    };
    const Case cases[] = {
        {"before<tooltip/>after", "<tooltip/>"},
        {"a<tooltip radius='1'>\n<radius>2</radius>\n</tooltip>b",
         "<tooltip radius='1'>\n<radius>2</radius>\n</tooltip>"},
        // two elements: from the first opening to the last closing
        {"<tooltip><radius>1</radius></tooltip>x<tooltip></tooltip>",
         "<tooltip><radius>1</radius></tooltip>x<tooltip></tooltip>"},
        {"no element <Tooltip/>", ""},
    };
    for (const Case& c : cases) {
        const markup::ElementSpan span = markup::FindElement(c.text);
        EXPECT_EQ(span.found() ? c.text.mid(span.start, span.length) : QString(), c.element) << c.text.toStdString();
    }
}

TEST(ToolTipMarkup, ElementSettingsAreRead)
{
    struct Case {
        QString element;
        bool forceWebView;
        double radius;
        double opacity;
        QString style;
        int scripts;
    };
    const Case cases[] = {
        {"<tooltip/>", false, 0, 1, "", 0},
        {"<tooltip><forcewebview>true</forcewebview></tooltip>", true, 0, 1, "", 0},
        {"<tooltip><forcewebview>false</forcewebview><radius>12.5</radius></tooltip>", false, 12.5, 1, "", 0},
        {"<tooltip><opacity>0.4</opacity></tooltip>", false, 0, 0.4, "", 0},
        {"<tooltip><radius>wide</radius></tooltip>", false, 0, 1, "", 0},
        {"<tooltip style=\"color: red\"><style>color: blue</style></tooltip>", false, 0, 1, "color: red", 0},
        {"<tooltip><style>color: blue</style></tooltip>", false, 0, 1, "color: blue", 0},
        // a script without an id is left out
        {"<tooltip><script id=\"a\" entrypoint=\"go\">go()</script><script>x()</script></tooltip>", false, 0, 1, "", 1},
    };
    for (const Case& c : cases) {
        markup::Settings settings;
        QString error;
        ASSERT_TRUE(markup::ParseElement(c.element, settings, error)) << c.element.toStdString() << error.toStdString();
        EXPECT_EQ(settings.forceWebView, c.forceWebView) << c.element.toStdString();
        EXPECT_DOUBLE_EQ(settings.radius, c.radius) << c.element.toStdString();
        EXPECT_DOUBLE_EQ(settings.opacity, c.opacity) << c.element.toStdString();
        EXPECT_EQ(settings.style, c.style) << c.element.toStdString();
        EXPECT_EQ(settings.scripts.size(), c.scripts) << c.element.toStdString();
    }
    markup::Settings settings;
    QString error;
    ASSERT_TRUE(markup::ParseElement(
        QStringLiteral("<tooltip><script id=\"a\" entrypoint=\"go\">go()</script></tooltip>"), settings, error));
    ASSERT_EQ(settings.scripts.size(), 1);
    EXPECT_EQ(settings.scripts[0].id, QStringLiteral("a"));
    EXPECT_EQ(settings.scripts[0].entryPoint, QStringLiteral("go"));
    EXPECT_EQ(settings.scripts[0].code, QStringLiteral("go()"));
}

TEST(ToolTipMarkup, MalformedAndDoctypeElementsAreRefused)
{
    const QString refused[] = {
        QStringLiteral("<tooltip><radius>1</tooltip>"),
        QStringLiteral("<tooltip></tooltip>x<tooltip></tooltip>"),
        QStringLiteral("<!DOCTYPE tooltip [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><tooltip>&e;</tooltip>"),
    };
    for (const QString& element : refused) {
        markup::Settings settings;
        settings.radius = 99;
        QString error;
        EXPECT_FALSE(markup::ParseElement(element, settings, error)) << element.toStdString();
        EXPECT_FALSE(error.isEmpty()) << element.toStdString();
        EXPECT_EQ(settings.radius, 99) << element.toStdString();
    }
}

TEST(ToolTipMarkup, StyleIsSplitIntoBalloonAndContentFrame)
{
    EXPECT_EQ(markup::StyleSheet(QString(), 3), QString());
    EXPECT_EQ(markup::StyleSheet(QStringLiteral("width: 200px; border-width: 2px"), 6),
              QStringLiteral("QFrame#BalloonInfo{ border-width: 2px;border-radius: 6} "
                             "QFrame#InfoFrame{width: 200px;} QToolButton{background-color: transparent;}"));
    EXPECT_EQ(markup::StyleSheet(QStringLiteral("min-height: 5px;color: red;border-radius: 2px"), 6),
              QStringLiteral("QFrame#BalloonInfo{color: red;border-radius: 2px;} "
                             "QFrame#InfoFrame{min-height: 5px;} QToolButton{background-color: transparent;}"));
}

} // namespace
