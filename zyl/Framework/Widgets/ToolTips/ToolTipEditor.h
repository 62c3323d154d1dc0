#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QPushButton;

namespace zyl {

class ToolTipEdit;

// The modal dialog "Edit Tooltip" for the tooltip definition of one
// feature class, with a preview of the definition as written (placeholders
// are not filled). GUI thread only.
class PVFRAMEWORK_EXPORT ToolTipEditor : public QDialog {
    Q_OBJECT
public:
    explicit ToolTipEditor(const QString& className, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    ToolTipEdit* editor() const { return m_edit; }

public Q_SLOTS:
    void onTextChanged();
    void showPreview();

private:
    ToolTipEdit* m_edit = nullptr;
    QPushButton* m_preview = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace zyl
