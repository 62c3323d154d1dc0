#pragma once

#include <cstdint>
#include <memory>

#include <QDialog>

#include "pvvideo_export.h"

class Ui_WMVPropertiesDialogClass;

namespace zyl {

// "WMV Video Properties": the codec and the bit rate of Windows Media
// video. What was accepted last stays for the rest of the program's run
// and is preselected next time. GUI thread only.
class PVVIDEO_EXPORT WMVPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit WMVPropertiesDialog(QWidget* parent);
    ~WMVPropertiesDialog() override;

    // Adds a codec; one that is not available on this system is listed
    // greyed out with a note and cannot be chosen.
    void addEncoder(const QString& name, unsigned int id, bool available = true);
    void setSelectedEncoder(unsigned int id);
    unsigned int getSelectedEncoder() const;
    // Bits per second; the dialog shows kBit/sec.
    void setBitRate(int bitsPerSecond);
    int getBitRate() const;

    // The dialog's own parts, for its tests.
    Ui_WMVPropertiesDialogClass& form() { return *ui; }

protected slots:
    void updateUI();
    void checkAccept();

private:
    bool currentSelectable() const;

    std::shared_ptr<Ui_WMVPropertiesDialogClass> ui;
    static uint32_t s_SelectedEncoder;
    static int32_t s_BitRate;
};

} // namespace zyl
