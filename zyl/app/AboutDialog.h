#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class QTextEdit;

namespace zyl {

class Ui_AboutDialogClass;

// The program's About box: the picture, the product line (organisation,
// name, version and build width) and the about page of the user's locale,
// "<application folder>/<locale>/html/about.html" (no other language is
// tried; a missing page leaves the text empty).
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
    ~AboutDialog() override;

    // The product line: "%1 %2 %3 (%4-bit)" of organisation, name,
    // version and build width.
    static QString ProductLine(const QString& organization, const QString& name, const QString& version, int bits);
    // The about page read for locale under folder, empty when it cannot be
    // read.
    static QString AboutPage(const QString& folder, const QString& locale);

    QString ProductText() const;
    QString PageHtml() const;

private:
    std::shared_ptr<Ui_AboutDialogClass> m_ui;
};

} // namespace zyl
