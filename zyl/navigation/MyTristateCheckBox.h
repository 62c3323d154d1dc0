#pragma once

#include "pvnavoraui_export.h"

#include <QCheckBox>

namespace Navora {

// A tristate check box that the user only switches between unchecked and
// checked: a click on any state but unchecked unchecks it. Only code sets
// the partly checked state.
class PVNAVORAUI_EXPORT MyTristateCheckBox : public QCheckBox {
public:
    MyTristateCheckBox(const QString& text, QWidget* parent);

protected:
    void nextCheckState() override;
};

} // namespace Navora
