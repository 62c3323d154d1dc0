#pragma once

#include <QCompleter>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "pvframework_export.h"

namespace zyl {

// A completer of names of the form class.attribute: the classes first and,
// after the dot, the attributes of the chosen class. Names without a dot are
// classes without attributes; parts after a second dot are dropped.
class PVFRAMEWORK_EXPORT VexaPropCompleter : public QCompleter {
    Q_OBJECT

public:
    explicit VexaPropCompleter(QObject* parent = nullptr);
    VexaPropCompleter(const QStringList& names, QObject* parent = nullptr);
    ~VexaPropCompleter() override;

    // Replaces the model by a new one built from the names, sorted.
    void setCompletions(const QStringList& names);
    void clearCompletions();

    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& path) const override;
};

// A tool button with a fixed caption under the icon and a drop-down of
// actions; a click on the main part repeats the last chosen action.
class PVFRAMEWORK_EXPORT DropDownToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit DropDownToolButton(const QString& text, QWidget* parent = nullptr);
    ~DropDownToolButton() override;

protected slots:
    void onActionTriggered(QAction* action);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    QString m_caption;
};

// Paints the rows of a tree below the top level as drop-down fields: a
// highlight box, the text and a small triangle at the right end.
class PVFRAMEWORK_EXPORT DropDownHintDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DropDownHintDelegate(QObject* parent = nullptr);
    ~DropDownHintDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The triangle all delegates share.
    static const QPolygon& arrow();
};

} // namespace zyl
