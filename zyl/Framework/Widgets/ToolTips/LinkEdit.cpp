/*
 * Narrows the tooltip editor to a single line for link definitions, by setup in the constructor
 * and by swallowing Return and Enter.
 */
#include "Widgets/ToolTips/LinkEdit.h"

#include <QKeyEvent>
#include <QTreeView>

namespace zyl {

LinkEdit::LinkEdit(QWidget* parent) : ToolTipEdit(parent)
{
    const QFontMetrics metrics(font());
    setFixedHeight(metrics.lineSpacing() + metrics.height());
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setMaximumBlockCount(1);
    setAcceptRichText(false);
    // Calls the base version by name, because the override below ignores its argument and would
    // leave highlighting as it was.
    ToolTipEdit::setHtmlHighlighting(false);
}

void LinkEdit::setHtmlHighlighting(bool) {}

void LinkEdit::keyPressEvent(QKeyEvent* event)
{
    if (!popup()->isVisible() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    ToolTipEdit::keyPressEvent(event);
}

} // namespace zyl
