#pragma once

#include <QEvent>
#include <QHelpEvent>
#include <QStringList>

#include "Widgets/LineEditButton.h"
#include "pvframework_export.h"

class QAction;

namespace zyl {

class VexaPropCompleter;

// The event that carries a balloon text to a quick search field. It is only
// ever posted to the field itself, which handles it in its own event().
class PVFRAMEWORK_EXPORT BalloonTextEvent : public QHelpEvent {
public:
    static constexpr int EventType = QEvent::User;

    BalloonTextEvent(const QString& text, const QPoint& pos, const QPoint& globalPos, bool takeFocus = true);
    const QString& text() const { return m_text; }
    // Whether the field takes the keyboard focus before the tip shows.
    bool takeFocus() const { return m_takeFocus; }

private:
    QString m_text;
    bool m_takeFocus = true;
};

// A search field: Return or the button starts a search, the button's
// drop-down lists the search types (at most one checked). Type names match
// in any case; each type keeps its own completion list (keyed exactly as
// given), and the checked type's list feeds the field's class.attribute
// completer.
class PVFRAMEWORK_EXPORT QuickSearchWidget : public LineEditButton {
    Q_OBJECT

public:
    explicit QuickSearchWidget(QWidget* parent = nullptr);
    QuickSearchWidget(const QString& contents, QWidget* parent = nullptr);
    ~QuickSearchWidget() override;

    // False when a type of that name (any case) exists.
    bool addSearchType(const QString& type);
    bool addSearchType(const QString& type, const QIcon& icon);
    // The type leaves the drop-down; its completions stay stored.
    void removeSearchType(const QString& type);
    bool hasSearchType(const QString& type) const;
    QStringList searchTypes() const;
    QString activeSearchType() const;
    bool setActiveSearchType(const QString& type);

    void addCompletions(const QString& type, const QStringList& completions);
    void clearCompletions(const QString& type);

    // Shows the text as a tooltip once the pending events are handled. With
    // takeFocus the field takes the keyboard focus first (the user fixes the
    // text); without, the focus stays where the search left it (the view).
    // The focus moves before the tip shows: a focus change hides tooltips.
    void showBalloonTip(const QString& text, bool takeFocus = true);

    VexaPropCompleter* propCompleter() const;

signals:
    void search(QString text, QString type);
    void searchTypeChanged(QString type);

public slots:
    void search();

protected slots:
    void triggeredSearchType(QAction* pAction);
    void textChanged(QString text);

protected:
    void init();
    void updateToolTip();
    QAction* getSearchTypeAction(const QString& type) const;
    void activateCompletions(const QString& type);
    bool event(QEvent* e) override;

private:
    struct Private;
    Private* d;
};

} // namespace zyl
