/*
 * Replaces Qt's three-step click cycle with a two-step one, leaving the partly checked state to
 * code.
 */
#include "MyTristateCheckBox.h"

namespace Navora {

MyTristateCheckBox::MyTristateCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setTristate(true);
}

void MyTristateCheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

} // namespace Navora
