#pragma once

#include <QIcon>
#include <QItemDelegate>

#include "pvframework_export.h"

namespace zyl {

// The item delegate of the content views: the favourite column shows a
// star (on or off) for contents and nothing for libraries and never opens
// an editor; a library's name is edited under the name rule: groups of
// letters, digits, "_" and "-" joined by single dots, not ending in a dot.
class PVFRAMEWORK_EXPORT ContentItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit ContentItemDelegate(QObject* parent = nullptr);
    ~ContentItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The star: state On for a favourite, Off otherwise.
    const QIcon& starIcon() const { return m_starIcon; }
    // The rule library names follow while typed (a trailing dot passes the
    // rule but is refused when the name is written).
    static const char* LibraryNamePattern;

private:
    QIcon m_starIcon;
};

} // namespace zyl
