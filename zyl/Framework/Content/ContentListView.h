#pragma once

#include <QListView>

#include "pvframework_export.h"

namespace zyl {

// A list view of a content model (or of sort proxies over one) with the
// content delegate; a press on empty space clears the selection. Drops are
// taken only from a writable model.
class PVFRAMEWORK_EXPORT ContentListView : public QListView {
    Q_OBJECT
public:
    explicit ContentListView(QWidget* parent = nullptr);
    ~ContentListView() override;

    // Refuses (with an ERROR line, keeping the model it has) a model that
    // is neither a content model nor a chain of sort proxies over one.
    void setModel(QAbstractItemModel* model) override;
    // Shows icons or a list. Items keep their places in both modes (a drop
    // on a library goes to the model, it moves no icon), and drops stay as
    // the model allows.
    void setContentViewMode(QListView::ViewMode mode);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace zyl
