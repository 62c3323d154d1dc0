#pragma once

#include <QTreeView>

#include "pvframework_export.h"

namespace zyl {

// A tree view of a content model (or of sort proxies over one) with the
// content delegate; a press on empty space clears the selection. Drops are
// taken only from a writable model.
class PVFRAMEWORK_EXPORT ContentTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ContentTreeView(QWidget* parent = nullptr);
    ~ContentTreeView() override;

    // Refuses (with an ERROR line, keeping the model it has) a model that
    // is neither a content model nor a chain of sort proxies over one.
    void setModel(QAbstractItemModel* model) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace zyl
