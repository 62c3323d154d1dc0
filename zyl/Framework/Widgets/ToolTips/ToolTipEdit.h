#pragma once

#include "pvframework_export.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>

class QCompleter;
class QTreeView;

namespace zyl {

class TooltipSyntaxHighlighter;

// A multi-line editor of tooltip definitions: it highlights tags and
// "%name%" placeholders (known names green, others red), knows the
// attribute names of feature classes of the active model and completes
// placeholders from a popup after "%" (Ctrl+D asks for the list anywhere).
// GUI thread only.
class PVFRAMEWORK_EXPORT ToolTipEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr QChar Delimiter = QLatin1Char('%');

    explicit ToolTipEdit(QWidget* parent = nullptr);
    ~ToolTipEdit() override;

    // The names common to all given classes that have a table in the active
    // model (scalar columns only) become the known names, the highlighter's
    // rules and the completion list. No active model: no names.
    void setFeatureClasses(const QStringList& classNames);
    // The same with the names given (the completion's display names empty).
    void setKnownNames(const QStringList& names, const QStringList& displayNames = QStringList());
    const QStringList& knownNames() const { return m_known; }

    virtual void setHtmlHighlighting(bool on);

    QCompleter* completer() const { return m_completer; }
    QTreeView* popup() const { return m_popup; }
    TooltipSyntaxHighlighter* highlighter() const { return m_highlighter; }

Q_SIGNALS:
    void editingStarted();
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    QString textBeforeCursor(const QTextCursor& cursor) const;
    bool isDbRef(const QTextCursor& cursor, bool backwards) const;

private Q_SLOTS:
    void insertCompletion(const QString& name);

private:
    QChar charAt(int position) const;
    QString textBefore(int position) const;
    bool closesKnown(int position) const;
    bool opensKnown(int position) const;

    QTreeView* m_popup = nullptr;
    QStringList m_known;
    TooltipSyntaxHighlighter* m_highlighter = nullptr;
    QCompleter* m_completer = nullptr;
    int m_popupWidth = 0;
};

} // namespace zyl
