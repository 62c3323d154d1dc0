#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QSet>
#include <QString>

#include "pvframework_export.h"

class JSEditPrivate;

// The editor of JavaScript source: a plain text editor with syntax colours,
// a completion list (Ctrl+Space) of known ids, built-in names and keywords,
// a line-number side bar, a highlight of the current line, and Tab typing
// four spaces.
class PVFRAMEWORK_EXPORT JSEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    enum ColorComponent {
        Background = 0,
        Text = 1,
        Comment = 2,
        Number = 3,
        String = 4,
        Operator = 5,
        Spare = 6,
        Keyword = 7,
        BuiltIn = 8,
        SidebarBackground = 9,
        LineNumber = 10,
        CurrentLine = 11
    };

    explicit JSEdit(QWidget* parent = nullptr);
    ~JSEdit() override;

    void setColor(ColorComponent component, const QColor& color);
    // Names the script may use; coloured as built-ins from the next
    // highlighting of a block and offered by the next completion.
    void setKnownIds(const QSet<QString>& ids);
    QSet<QString> knownIds() const;

public slots:
    void updateSidebar();

private slots:
    void updateCursor();
    void updateSidebar(const QRect& rect, int dy);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    JSEditPrivate* d_ptr;
    JSEditPrivate* d_func() { return d_ptr; }
    const JSEditPrivate* d_func() const { return d_ptr; }
};
