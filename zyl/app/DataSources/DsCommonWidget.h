#pragma once

#include "DataSources/DsCfgWidget.h"

#include <memory>

class Ui_DsCommonWidget;

namespace zyl {

class MultiStringListValue;
class MultiStringValue;

// The page above the tabs: the name, the description and the target class
// of every selected configuration, and their source type (display only).
// The target class is chosen among the classes that every configuration
// may import into (a configuration already imported offers only its own);
// a configuration without a target class makes the page incomplete.
// Choosing another class announces typeModified() before modified(), so
// the dialog can re-decide which pages apply before it marks the tabs.
// GUI thread only.
class DsCommonWidget : public DsCfgWidget {
    Q_OBJECT
public:
    explicit DsCommonWidget(QWidget* parent = nullptr);
    ~DsCommonWidget() override;

    QString title() const override { return QString(); }
    int order() const override { return -1; }

    Ui_DsCommonWidget& form() const { return *m_ui; }

Q_SIGNALS:
    void typeModified();

public Q_SLOTS:
    bool update() override;
    virtual void onTypeModified();

private:
    std::shared_ptr<Ui_DsCommonWidget> m_ui;
    MultiStringValue* m_name;
    MultiStringValue* m_description;
    MultiStringValue* m_source;
    MultiStringListValue* m_type;
};

} // namespace zyl
