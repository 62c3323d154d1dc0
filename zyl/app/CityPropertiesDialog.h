#pragma once

#include "BBox.h"
#include "VexaDateTime.h"

#include <QDialog>

#include <memory>

class Ui_CityPreferencesDialog;

namespace zyl {

class ModelCity;
class SRSCoordSys;

// Shows and edits the properties of the open model: description, the user
// coordinate system, the extent, the model time and the minimum tile size
// (in the application's length unit, stored in metres). Nothing is written
// before Save, and Save writes only after every check passed. A changed
// model time or extent makes the whole model stale: NeedsRegeneration tells
// the caller after exec().
//
// GUI thread only.
class CityPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    CityPropertiesDialog(const std::shared_ptr<ModelCity>& model, QWidget* parent = nullptr);
    ~CityPropertiesDialog() override;

    bool NeedsRegeneration() const { return m_needsRegeneration; }
    void reject() override;
    Ui_CityPreferencesDialog& Form() const { return *m_ui; }

    // Whether extent (in cs) can carry a model: it meets the system's valid
    // area, a UTM zone fits it, and its corners survive the trip to that
    // zone and back. Every refusal is reported in an information box.
    static bool ValidateExtent(QWidget* parent, const std::shared_ptr<SRSCoordSys>& cs, const BBox<2, double>& extent);
    // Whether the two boxes overlap on both axes.
    static bool Overlaps(const BBox<2, double>& boundary, const BBox<2, double>& extent);

protected slots:
    void PropertiesChanged();
    void CityNameChanged(const QString& name);
    void Reset();
    // True when everything was written.
    bool Save();
    void UserCSChanged();
    void ExtentChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Validate();
    bool TimeChanged() const;
    void SetPending(bool pending);
    std::shared_ptr<SRSCoordSys> DatabaseCS() const;

    std::shared_ptr<ModelCity> m_model;
    std::shared_ptr<Ui_CityPreferencesDialog> m_ui;
    BBox<2, double> m_extent;
    VexaDateTime m_time;
    bool m_extentEdited = false;
    bool m_needsRegeneration = false;
    // The last Save stopped at a failed check (not at the user's No).
    bool m_saveRefused = false;
};

} // namespace zyl
