#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextEdit;

namespace zyl {

// Colours a tooltip definition: tags blue (when on), placeholders of known
// attribute names green, any other placeholder red. Names are matched as
// written: each is escaped before it becomes a pattern, so a name with
// pattern characters matches only itself. GUI thread only.
class PVFRAMEWORK_EXPORT TooltipSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TooltipSyntaxHighlighter(QTextEdit* edit);
    explicit TooltipSyntaxHighlighter(QTextDocument* document);

    // Replaces the attribute rules and highlights the document again.
    void setAttributeNames(const QStringList& names);
    // Takes effect the next time a block is highlighted.
    void setTagHighlighting(bool on) { m_tags = on; }
    bool tagHighlighting() const { return m_tags; }

    static QColor TagColor() { return QColor(150, 150, 255); }
    static QColor KnownColor() { return QColor(150, 255, 150); }
    static QColor UnknownColor() { return QColor(255, 150, 150); }

protected:
    void highlightBlock(const QString& text) override;

private:
    void init();

    QList<QPair<QRegularExpression, QTextCharFormat>> m_attributeRules;
    QPair<QRegularExpression, QTextCharFormat> m_tagRule;
    bool m_tags = true;
};

} // namespace zyl
