/*
 * Colours tags and placeholders block by block with regular expressions. setAttributeNames
 * rebuilds the placeholder rules and repaints the document, and highlightBlock applies the rules
 * in a fixed order in which later ones paint over earlier ones.
 */
#include "Widgets/ToolTips/TooltipSyntaxHighlighter.h"

#include "Widgets/ToolTips/ToolTipMarkup.h"

#include <QFont>
#include <QTextEdit>

namespace zyl {

namespace {

QTextCharFormat Bold(const QColor& colour)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(colour);
    return format;
}

} // namespace

TooltipSyntaxHighlighter::TooltipSyntaxHighlighter(QTextEdit* edit) : QSyntaxHighlighter(edit->document())
{
    init();
}

TooltipSyntaxHighlighter::TooltipSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    init();
}

void TooltipSyntaxHighlighter::init()
{
    // Matching sees one block at a time, so a tag broken over two lines is not coloured.
    m_tagRule = qMakePair(QRegularExpression(QStringLiteral("<[^>]+>")), Bold(TagColor()));
}

void TooltipSyntaxHighlighter::setAttributeNames(const QStringList& names)
{
    m_attributeRules.clear();
    // The general rule must come first: in "%NAME% %FOO%" it paints both as unknown, then the rule
    // for a known NAME repaints the first.
    m_attributeRules.append(qMakePair(QRegularExpression(ToolTipMarkup::PlaceholderPattern()), Bold(UnknownColor())));
    for (const QString& name : names)
        m_attributeRules.append(
            qMakePair(QRegularExpression(QLatin1Char('%') + QRegularExpression::escape(name) + QLatin1Char('%')),
                      Bold(KnownColor())));
    rehighlight();
}

void TooltipSyntaxHighlighter::highlightBlock(const QString& text)
{
    auto apply = [&](const QPair<QRegularExpression, QTextCharFormat>& rule) {
        QRegularExpressionMatchIterator matches = rule.first.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(match.capturedStart(), match.capturedLength(), rule.second);
        }
    };
    // Tags go first, so a placeholder inside a tag keeps its own colour.
    if (m_tags)
        apply(m_tagRule);
    for (const auto& rule : m_attributeRules)
        apply(rule);
}

} // namespace zyl
