#pragma once

#include "pvframework_export.h"

#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QTableView;
class QVBoxLayout;

namespace zyl {

class ThemingItem;

// "Setup user defined colors": the buckets of a theme with their colours,
// each editable with a colour dialog. Edits go into the theme at once; Ok
// and Cancel only close the dialog, so callers hand it a trial theme and
// take its palette over when exec() returns Accepted.
class PVFRAMEWORK_EXPORT UserColorTableDlg : public QDialog {
    Q_OBJECT
public:
    explicit UserColorTableDlg(std::shared_ptr<ThemingItem> theme, QWidget* parent = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());

    QTableView* colorTableView() const { return m_view; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }

private:
    std::shared_ptr<ThemingItem> m_theme;
    QVBoxLayout* m_layout = nullptr;
    QTableView* m_view = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace zyl
