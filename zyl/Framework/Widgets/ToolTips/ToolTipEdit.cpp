/*
 * Lets the user type tooltip definitions and offers attribute names while a percent placeholder is
 * being written. The name list changes only in setKnownNames, which feeds the highlighter, the
 * completer's model and the popup width together; setFeatureClasses ends in it. A key press
 * normally edits the text first, then the characters around the cursor decide whether a
 * placeholder is open and the completer shows its list. A chosen name comes back through
 * insertCompletion, which reads the completer's prefix to know how much typed text to replace.
 */
#include "Widgets/ToolTips/ToolTipEdit.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Model/ModelCity.h"
#include "TableDef.h"
#include "VexaCatch.h"
#include "Widgets/ToolTips/TooltipSyntaxHighlighter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <iterator>
#include <set>

namespace zyl {

namespace {

// The completion popup, with its column size hints open to the editor.
class CompletionPopup : public QTreeView {
public:
    using QTreeView::QTreeView;
    using QTreeView::sizeHintForColumn;
};

// The null character that charAt gives outside the text fails this test, which is what ends the
// scanning loops at both ends of the document.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

ToolTipEdit::ToolTipEdit(QWidget* parent) : QTextEdit(parent)
{
    m_popup = new CompletionPopup(this);
    m_popup->setRootIsDecorated(false);
    m_popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_popup->header()->hide();
    m_highlighter = new TooltipSyntaxHighlighter(this);
    m_completer = new QCompleter(this);
    m_completer->setWidget(this);
    // The completer searches a model declared sorted by bisection, so setKnownNames must keep its
    // rows in this order or matches get lost.
    m_completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setWrapAround(false);
    m_completer->setPopup(m_popup);
    connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this, &ToolTipEdit::insertCompletion);
    // Uses the popup, the highlighter and the completer, so it has to come after all three are set
    // up.
    setKnownNames(QStringList());
}

ToolTipEdit::~ToolTipEdit() = default;

void ToolTipEdit::setFeatureClasses(const QStringList& classNames)
{
    std::set<QString> names;
    // Tells "no table seen yet" from an intersection that has become empty; without it a later
    // class would refill an empty result.
    bool first = true;
    QStringList displayNames;
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    if (db) {
        vexa::DbHandle connection(db->GetPooledConnection());
        if (connection) {
            VexaCatch([&] {
                const vexa::DatabaseDef& def = connection->Def();
                for (const QString& className : classNames) {
                    const std::wstring wide = className.toStdWString();
                    const vexa::TableDef* table = def[wide.c_str()];
                    if (!table)
                        continue;
                    std::set<QString> columns;
                    for (int c = 0; c < table->ColumnCount(); ++c) {
                        const int type = int((*table)[c].Type());
                        if (type >= 0 && type <= 9)
                            columns.insert(QString::fromWCharArray((*table)[c].Name()));
                    }
                    if (first) {
                        names = columns;
                        first = false;
                    } else {
                        std::set<QString> common;
                        std::set_intersection(names.begin(), names.end(), columns.begin(), columns.end(),
                                              std::inserter(common, common.begin()));
                        names.swap(common);
                    }
                }
            });
        }
    }
    QStringList known(names.begin(), names.end());
    for (const QString& name : known) {
        QString display;
        if (db)
            display = QString::fromStdWString(db->GetSchemaInfo().displayName(name.toStdWString()));
        // A display name equal to the name is dropped, so the popup gets a second column only when
        // some display name adds something.
        displayNames << (display == name ? QString() : display);
    }
    setKnownNames(known, displayNames);
}

void ToolTipEdit::setKnownNames(const QStringList& names, const QStringList& displayNames)
{
    QStringList sorted = names;
    sorted.sort();
    sorted.removeDuplicates();
    m_known = sorted;
    m_highlighter->setAttributeNames(m_known);

    // The completion list in case-insensitive order, as the completer
    // searches it.
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append(qMakePair(names[i], i < displayNames.size() ? displayNames[i] : QString()));
    std::sort(rows.begin(), rows.end(), [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
        const int c = a.first.compare(b.first, Qt::CaseInsensitive);
        // Names that differ only in case fall back to the exact comparison. Equal names thus end
        // up side by side, which std::unique needs to remove them.
        return c != 0 ? c < 0 : a.first < b.first;
    });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
                               return a.first == b.first;
                           }),
               rows.end());
    bool twoColumns = false;
    for (const auto& row : rows)
        twoColumns = twoColumns || !row.second.isEmpty();
    auto* model = new QStandardItemModel(0, twoColumns ? 2 : 1, this);
    for (const auto& row : rows) {
        QList<QStandardItem*> items{new QStandardItem(row.first)};
        if (twoColumns)
            items << new QStandardItem(row.second);
        for (QStandardItem* item : items)
            item->setEditable(false);
        model->appendRow(items);
    }
    // The old model goes only after the completer has the new one, and only if this editor is its
    // parent; a model set through completer() stays with its owner.
    QAbstractItemModel* old = m_completer->model();
    m_completer->setModel(model);
    m_completer->setCompletionColumn(0);
    if (old && old->parent() == this)
        old->deleteLater();

    // The columns are fitted to their contents once and then fixed. The width measured here,
    // scroll bar included, is what keyPressEvent gives the popup.
    m_popup->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_popup->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    auto* popup = static_cast<CompletionPopup*>(m_popup);
    m_popupWidth = popup->verticalScrollBar()->sizeHint().width() + popup->sizeHintForColumn(0) +
                   (twoColumns ? popup->sizeHintForColumn(1) : 0);
    m_popup->header()->setSectionResizeMode(QHeaderView::Fixed);
}

void ToolTipEdit::setHtmlHighlighting(bool on)
{
    m_highlighter->setTagHighlighting(on);
}

QChar ToolTipEdit::charAt(int position) const
{
    // characterCount includes the final paragraph separator, hence the minus one. Positions
    // outside the text give a null character, so callers may probe beyond either end.
    if (position < 0 || position >= document()->characterCount() - 1)
        return QChar();
    return document()->characterAt(position);
}

QString ToolTipEdit::textBefore(int position) const
{
    if (position <= 0)
        return QString();
    if (charAt(position - 1) == Delimiter)
        return QString(Delimiter);
    // Walks back over name characters and takes a percent sign in front of them along. In "ab%na"
    // with position 5, start goes from 4 to 3 and then to 2 for the sign, giving "%na"; "ab na"
    // gives "na".
    int start = position - 1;
    while (start > 0 && IsNameChar(charAt(start - 1)))
        --start;
    if (start > 0 && charAt(start - 1) == Delimiter)
        --start;
    QString text;
    for (int i = start; i < position; ++i)
        text += charAt(i);
    return text;
}

QString ToolTipEdit::textBeforeCursor(const QTextCursor& cursor) const
{
    return textBefore(cursor.position());
}

// Whether the "%" just before position closes a placeholder of a known name.
bool ToolTipEdit::closesKnown(int position) const
{
    if (charAt(position - 1) != Delimiter)
        return false;
    // For "%name%" and position 6 this reads "%name". A size of 1 is a lone sign, as in "%%", and
    // closes nothing.
    const QString before = textBefore(position - 1);
    return before.size() > 1 && before[0] == Delimiter && m_known.contains(before.mid(1), Qt::CaseSensitive);
}

// Whether a placeholder of a known name starts at position.
bool ToolTipEdit::opensKnown(int position) const
{
    if (charAt(position) != Delimiter)
        return false;
    QString word;
    int at = position + 1;
    while (IsNameChar(charAt(at)))
        word += charAt(at++);
    // The closing sign is required as well, so a name still being typed does not count.
    return !word.isEmpty() && charAt(at) == Delimiter && m_known.contains(word, Qt::CaseSensitive);
}

bool ToolTipEdit::isDbRef(const QTextCursor& cursor, bool backwards) const
{
    return backwards ? closesKnown(cursor.position()) : opensKnown(cursor.position());
}

void ToolTipEdit::keyPressEvent(QKeyEvent* event)
{
    const bool popupVisible = m_popup->isVisible();
    // These keys are left unaccepted so that the completer, which filters the popup's key events,
    // can act on them. Passed to QTextEdit, they could put a tab or a line break into the text.
    if (popupVisible) {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter: event->ignore(); return;
        default: break;
        }
    }
    const bool force = event->key() == Qt::Key_D && (event->modifiers() & Qt::ControlModifier);
    // Ctrl+D asks for the list only (the editor's own meaning of the key,
    // deleting a character, would change the text).
    if (!force)
        QTextEdit::keyPressEvent(event);

    // Read after the base class has handled the key, so that prefix and position describe the text
    // as it is now.
    QString prefix = textBeforeCursor(textCursor());
    const int position = textCursor().position();
    if (!force) {
        const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (modified && event->text().isEmpty())
            return;
        // Moving the cursor updates a list that is open but never opens one.
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (!m_popup->isVisible())
                return;
            break;
        default: break;
        }
        if (prefix.isEmpty() || prefix[0] != Delimiter) {
            m_popup->hide();
            return;
        }
    }
    if (!prefix.isEmpty()) {
        if (prefix[0] == Delimiter) {
            // The position checked is the one just behind the prefix's percent sign. If that sign
            // closes a known placeholder, no new one has begun: with the cursor at 8 in
            // "%name%ab", the prefix is "%ab" and position 6 is checked. Ctrl+D then offers the
            // whole list instead of hiding it.
            if (closesKnown(position - prefix.size() + 1)) {
                if (!force) {
                    m_popup->hide();
                    return;
                }
                prefix.clear();
            } else {
                prefix = prefix.mid(1);
            }
        } else {
            // Ctrl+D behind an ordinary word: the word is no filter, and with an empty prefix
            // insertCompletion leaves it in place.
            prefix.clear();
        }
    }
    if (prefix != m_completer->completionPrefix()) {
        m_completer->setCompletionPrefix(prefix);
        m_popup->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    }
    QRect rect = cursorRect();
    rect.setWidth(m_popupWidth);
    m_completer->complete(rect);
}

void ToolTipEdit::insertCompletion(const QString& name)
{
    if (m_completer->widget() != this)
        return;
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    // Going back by the prefix length puts the cursor right behind the opening sign, if there is
    // one. With "%na" and "name" chosen, it moves from 3 to 1, "na" is replaced and the closing
    // sign completes "%name%".
    const QString typed = m_completer->completionPrefix();
    cursor.setPosition(qMax(0, cursor.position() - typed.size()));
    // The opening "%", unless one that opens a placeholder is already there.
    if (!(charAt(cursor.position() - 1) == Delimiter && !closesKnown(cursor.position())))
        cursor.insertText(QString(Delimiter));
    // With nothing typed, the word behind the cursor is replaced only if it belongs to a complete
    // known placeholder: choosing "type" right after the first sign of "%name%" gives "%type%".
    // With a typed prefix, the rest of the word after the cursor is replaced too.
    const bool replacing = opensKnown(cursor.position() - 1);
    if (replacing || !typed.isEmpty()) {
        int end = cursor.position();
        while (IsNameChar(charAt(end)))
            ++end;
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    cursor.insertText(name);
    // The closing "%".
    if (opensKnown(cursor.position()))
        cursor.insertText(QString(Delimiter));
    else if (charAt(cursor.position()) == Delimiter)
        cursor.movePosition(QTextCursor::Right);
    else
        cursor.insertText(QString(Delimiter));
    setTextCursor(cursor);
}

void ToolTipEdit::focusInEvent(QFocusEvent* event)
{
    // Focus that moves because of a popup, such as the completion list, neither starts nor ends
    // editing; focusOutEvent keeps the same rule.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT editingStarted();
    QTextEdit::focusInEvent(event);
}

void ToolTipEdit::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT editingFinished();
    QTextEdit::focusOutEvent(event);
}

} // namespace zyl
