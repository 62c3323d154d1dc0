#pragma once

#include "pvframework_export.h"

#include <QSortFilterProxyModel>
#include <QString>

namespace zyl {

// One of the two row sets of the model explorer panel over the document's
// ModelExplorerModel: mode 0 shows the rows governed by the ground layer's
// category (layer-controlled), mode 1 all other rows. Subsets are shown
// below a shown feature type, except the subsets made for a proposal other
// than the current one (the proposal filter). Columns are not filtered.
// GUI thread only.
class PVFRAMEWORK_EXPORT ModelExplorerProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Mode : int { LayerControlledRows = 0, OtherRows = 1 };

    ModelExplorerProxyModel(int mode, QObject* parent = nullptr);
    ~ModelExplorerProxyModel() override;

    int mode() const { return m_mode; }
    // The name of the current proposal; the rows are tested again at once.
    void setProposalFilter(const QString& text);
    QString proposalFilter() const { return m_proposal; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const int m_mode;
    QString m_proposal;
};

} // namespace zyl
