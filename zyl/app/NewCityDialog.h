#pragma once

#include "BBox.h"

#include <QDialog>
#include <QString>

#include <memory>

class Ui_NewCityDialogClass;

namespace zyl {

// The modal dialog in which the user describes a model about to be made:
// the folder that will hold it, its name, a description, an optional schema
// template file, its coordinate system and an optional extent. OK checks
// every entry (CheckValues) before the dialog closes; when a model of that
// name is already in the folder, the user is asked whether to replace it,
// and the old model is deleted here. The dialog makes nothing itself: the
// caller reads the values after an accepted exec() and creates the model.
//
// GUI thread only.
class NewCityDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewCityDialog(QWidget* parent = nullptr);
    ~NewCityDialog() override;

    QString DataURI() const;
    void SetDataURI(const QString& text);
    QString CityName() const;
    void SetCityName(const QString& text);
    QString CityDescription() const;
    void SetCityDescription(const QString& text);
    QString SchemaTemplateURI() const;
    void SetSchemaTemplateURI(const QString& text);
    // The well-known text of the coordinate system named in the field;
    // empty when none has that code.
    QString CoordSysWkt() const;
    void SetCoordSysWkt(const QString& wkt);
    // The entered extent when "Define City Extent" is checked, otherwise
    // the empty box.
    BBox<2, double> Extent() const;
    // Shows the box and checks "Define City Extent" exactly when it is valid.
    void SetExtent(const BBox<2, double>& box);

    Ui_NewCityDialogClass& Form() const { return *m_ui; }

protected slots:
    void ShowURIPicker();
    void ShowSchemaTemplateURIPicker();
    void CheckValues();
    void UpdateCoordSys();
    void EnableOkButton(const QString& unused = QString());

private:
    // Step 6 of CheckValues: a model file of that name in the folder is
    // replaced only when the user agrees and no open document holds it.
    bool ReplaceExistingModel();

    std::shared_ptr<Ui_NewCityDialogClass> m_ui;
};

} // namespace zyl
