#pragma once

#include "QtAbstractPropertyManager.h"

// Properties without a value: headings that only hold sub-properties (the
// category rows of a tree browser, the group boxes of a group-box browser).
class QTPROPERTYBROWSER_EXPORT QtGroupPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtGroupPropertyManager(QObject* parent = nullptr);
    ~QtGroupPropertyManager() override;

protected:
    bool hasValue(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;
};
