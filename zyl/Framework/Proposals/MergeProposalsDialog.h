#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace zyl {

class DbVersions;
class Ui_MergeProposalsDialog;

// Lets the user choose the proposal to merge into the current one: every
// version but the current one. OK is enabled only while a proposal is
// chosen.
class PVFRAMEWORK_EXPORT MergeProposalsDialog : public QDialog {
    Q_OBJECT
public:
    // versions is read in the constructor only.
    MergeProposalsDialog(DbVersions* versions, QWidget* parent);
    ~MergeProposalsDialog() override;

    // The chosen proposal; empty when none is chosen.
    QString name() const;

protected slots:
    void activateOkButton(const QString& text);

private:
    std::shared_ptr<Ui_MergeProposalsDialog> m_ui;
};

} // namespace zyl
