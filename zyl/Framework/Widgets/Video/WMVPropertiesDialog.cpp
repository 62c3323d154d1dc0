/*
 * Lets the user pick a codec and a bit rate. The caller adds the codecs, presets the values, runs
 * the dialog and reads the getters. A change of the selection leads to updateUI, which enables OK
 * only while a selectable item is current; checkAccept tests the same condition before it stores
 * the choice in the statics and closes. Codec ids travel as item data, so an id need not equal its
 * row.
 */
#include "Widgets/Video/WMVPropertiesDialog.h"

#include <QCoreApplication>
#include <QStandardItemModel>

#include "ui_WMVPropertiesDialog.h"

namespace zyl {

uint32_t WMVPropertiesDialog::s_SelectedEncoder = 0;
// In kbit/s like the spin box, not in bits per second as setBitRate takes it.
int32_t WMVPropertiesDialog::s_BitRate = 1500;

WMVPropertiesDialog::WMVPropertiesDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_shared<Ui_WMVPropertiesDialogClass>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->spinBoxBitRate->setValue(s_BitRate);
    connect(ui->okButton, &QPushButton::clicked, this, &WMVPropertiesDialog::checkAccept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &WMVPropertiesDialog::reject);
    connect(ui->comboBoxEncoder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WMVPropertiesDialog::updateUI);
    updateUI();
}

WMVPropertiesDialog::~WMVPropertiesDialog() = default;

void WMVPropertiesDialog::addEncoder(const QString& name, unsigned int id, bool available)
{
    QComboBox& box = *ui->comboBoxEncoder;
    const QString text =
        available
            ? name
            : QCoreApplication::translate("WMVPropertiesDialogClass", "%1 (not available on this system)").arg(name);
    box.addItem(text, id);
    if (!available) {
        // The cast succeeds for the model a combo box has by default; with another model the item
        // would stay enabled.
        if (auto* model = qobject_cast<QStandardItemModel*>(box.model()))
            model->item(box.count() - 1)->setEnabled(false);
    }
    if (available && id == s_SelectedEncoder)
        box.setCurrentIndex(box.count() - 1);
    else if (!available && box.currentIndex() == box.count() - 1)
        box.setCurrentIndex(-1); // the first item added becomes current on its own
    // Disabling an item sends no currentIndexChanged, so the OK button is refreshed explicitly.
    updateUI();
}

void WMVPropertiesDialog::setSelectedEncoder(unsigned int id)
{
    // The item of that codec, else the first one that can be chosen.
    QComboBox& box = *ui->comboBoxEncoder;
    const auto* model = qobject_cast<const QStandardItemModel*>(box.model());
    auto selectable = [&](int i) { return !model || model->item(i)->isEnabled(); };
    int first = -1, match = -1;
    for (int i = 0; i < box.count(); ++i) {
        if (!selectable(i))
            continue;
        if (first < 0)
            first = i;
        if (match < 0 && box.itemData(i, Qt::UserRole).toUInt() == id)
            match = i;
    }
    // With rows 0 and 1 greyed out, asking for the codec of row 0 selects row 2. If nothing can be
    // chosen, first is still -1 and the selection is cleared.
    box.setCurrentIndex(match >= 0 ? match : first);
    updateUI();
}

unsigned int WMVPropertiesDialog::getSelectedEncoder() const
{
    const QComboBox& box = *ui->comboBoxEncoder;
    if (box.count() == 0)
        return 0;
    // Without a current item the id of row 0 is answered, even if that row is greyed out. An empty
    // box answers 0, which can also be a real id.
    const int index = box.currentIndex() >= 0 ? box.currentIndex() : 0;
    return box.itemData(index).toUInt();
}

void WMVPropertiesDialog::setBitRate(int bitsPerSecond)
{
    // The division drops the part below 1000: 1234567 becomes 1234, which getBitRate would answer
    // as 1234000.
    ui->spinBoxBitRate->setValue(bitsPerSecond / 1000);
}

int WMVPropertiesDialog::getBitRate() const
{
    return ui->spinBoxBitRate->value() * 1000;
}

bool WMVPropertiesDialog::currentSelectable() const
{
    const QComboBox& box = *ui->comboBoxEncoder;
    const int index = box.currentIndex();
    if (index < 0)
        return false;
    const auto* model = qobject_cast<const QStandardItemModel*>(box.model());
    return !model || model->item(index)->isEnabled();
}

void WMVPropertiesDialog::updateUI()
{
    ui->okButton->setEnabled(currentSelectable());
}

void WMVPropertiesDialog::checkAccept()
{
    const int index = ui->comboBoxEncoder->currentIndex();
    // Also rules out index -1, so the item data below comes from an existing row.
    if (!currentSelectable())
        return;
    s_SelectedEncoder = ui->comboBoxEncoder->itemData(index).toUInt();
    s_BitRate = ui->spinBoxBitRate->value();
    accept();
}

} // namespace zyl
