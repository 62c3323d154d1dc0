#pragma once

#include "pvframework_export.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace zyl {

// A line edit with a "..." button beside it: the in-place editor of the
// attributes that have a chooser (3D model file, style, roof material,
// tooltip, link). valueChanged is sent only for edits by the user; the
// button's click comes as chooseClicked. GUI thread only.
class PVFRAMEWORK_EXPORT LineEditChooser : public QWidget {
    Q_OBJECT
public:
    explicit LineEditChooser(QWidget* parent = nullptr);

    QString text() const;
    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* chooseButton() const { return m_button; }

signals:
    void valueChanged(const QString& text);
    void chooseClicked();

public slots:
    void setText(const QString& text);
    void setChooseButtonEnabled(bool enabled);

private:
    QLineEdit* m_lineEdit;
    QPushButton* m_button;
};

} // namespace zyl
