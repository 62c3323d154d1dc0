#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace zyl {

class Ui_NewProposalDialog;

// Asks for the name and description of a new proposal. The name edit takes
// only names made of groups of an optional "/" and at least one of A-Z,
// a-z, 0-9, "_", "#", "{", "}"; OK is enabled while the name is not empty.
class PVFRAMEWORK_EXPORT NewProposalDialog : public QDialog {
    Q_OBJECT
public:
    // The pattern of a proposal name that the name edit accepts.
    static const char* const NamePattern;

    explicit NewProposalDialog(QWidget* parent);
    ~NewProposalDialog() override;

    QString name() const;
    QString description() const;

protected slots:
    void activateOkButton(const QString& text);

private:
    std::shared_ptr<Ui_NewProposalDialog> m_ui;
};

} // namespace zyl
