#pragma once

#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"

namespace zyl {

// A subset: a named filter expression over the features of its class,
// below a feature type or nested in another subset (which it narrows). Its
// selectability, visibility, level of detail and layer control are those
// of its parent, up to the feature type. Renamable in place.
class PVFRAMEWORK_EXPORT SubTypeItem : public AModelExplorerItem {
public:
    SubTypeItem(const QString& text, const QString& vexaExpression, const QString& iconPath);

    QVariant data(int role = Qt::UserRole + 1) const override;
    int type() const override { return SubTypeItemType; }
    void createRow(QList<QStandardItem*>& row) override;

    // A deep copy (nested subsets included) with highlighting off, numbered
    // to stand beside this subset: 1 + the largest number of this subset and
    // its siblings; the nested copies are numbered 1, 2, ... in order.
    SubTypeItem* clone() const override;

    QString vexaExpression() const { return m_expression; }
    void setVexaExpression(const QString& expression) { m_expression = expression; }
    // The own expression narrowed by those of the enclosing subsets:
    // "(<parent path>) AND (<own>)", the own expression at the top level.
    QString vexaExpressionPath() const;
    // "/<number>" per level below the feature type, such as "/3/1".
    QString subsetPath() const;

private:
    // Steps common to the copy and its nested copies (no own number).
    SubTypeItem* copyTree() const;

    QString m_expression;
};

} // namespace zyl
