#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QString>

namespace zyl {

class LinkEdit;

// The modal dialog "Edit Link" for the link definition of one feature
// class. GUI thread only.
class PVFRAMEWORK_EXPORT LinkEditor : public QDialog {
    Q_OBJECT
public:
    explicit LinkEditor(const QString& className, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    LinkEdit* editor() const { return m_edit; }

private:
    LinkEdit* m_edit = nullptr;
};

} // namespace zyl
