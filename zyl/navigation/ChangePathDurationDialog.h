#pragma once

#include "KeptValue.h"
#include "pvnavoraui_export.h"

#include <QDialog>

#include <memory>

class Ui_ChangePathDurationDialogClass;

namespace zyl {

// Asks for a new total duration of a camera path: shows the current one
// and takes a new one of 1 to 10,000,000 seconds (one decimal). The shot
// properties dialog opens it modally and, when it is accepted, rescales the
// path. A duration the box cannot show exactly (12.34) reads back as it
// was set until the user changes the box. GUI thread only.
class PVNAVORAUI_EXPORT ChangePathDurationDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr double kMinimumSeconds = 1.0;
    static constexpr double kMaximumSeconds = 10000000.0;

    explicit ChangePathDurationDialog(QWidget* parent);
    ~ChangePathDurationDialog() override;

    void SetCurrentDuration(double seconds);
    void SetNewDuration(double seconds);
    double GetNewDuration() const;

protected slots:
    void updateUI();
    void checkAccept();

private:
    std::shared_ptr<Ui_ChangePathDurationDialogClass> ui;
    Navora::KeptValue keptDuration;
};

} // namespace zyl
