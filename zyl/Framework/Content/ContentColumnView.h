#pragma once

#include <QColumnView>

#include "pvframework_export.h"

class QtProperty;
class QtVariantEditorFactory;
class QtVariantPropertyManager;

namespace zyl {

// A column view of a content model (or of sort proxies over one): one
// library level per column, and for an item without children a preview
// column with a property sheet ("ContentPreviewProperties": the id, and for
// a content its name and favourite mark, editable, and its type) and the
// item's picture ("ContentPreviewImage"). Edits in the sheet go to the
// model.
class PVFRAMEWORK_EXPORT ContentColumnView : public QColumnView {
    Q_OBJECT
public:
    explicit ContentColumnView(QWidget* parent = nullptr);
    ~ContentColumnView() override;

    // Refuses (with an ERROR line, keeping the model it has) a model that
    // is neither a content model nor a chain of sort proxies over one.
    void setModel(QAbstractItemModel* model) override;

    QtVariantPropertyManager* propertyManager() const { return m_manager; }

public Q_SLOTS:
    // Fills the sheet and the picture for the item (a content or an empty
    // library).
    void updatePreview(const QModelIndex& index);
    // Writes "Name" and "Favorite" of the sheet to the current item.
    void valueChangedPreview(QtProperty* property, const QVariant& value);

private:
    QtVariantPropertyManager* m_manager;
    QtVariantEditorFactory* m_factory;
    // Set while the sheet is being filled: its values are no edits.
    bool m_filling = false;
};

} // namespace zyl
