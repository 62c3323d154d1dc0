#pragma once

#include "QtAbstractPropertyBrowser.h"

#include <memory>

// The properties as a form: a property without a value (a heading) is a
// group box titled with its name that holds its sub-properties; a property
// with a value is a row with its name and its editor, made by the factory of
// its manager when the row appears and kept while the row exists (a label
// with the value text when no factory serves the manager). The
// sub-properties of a property with a value follow its row in a group box
// of their own. Disabled properties are greyed out.
class QTPROPERTYBROWSER_EXPORT QtGroupBoxPropertyBrowser : public QtAbstractPropertyBrowser {
    Q_OBJECT
public:
    explicit QtGroupBoxPropertyBrowser(QWidget* parent = nullptr);
    ~QtGroupBoxPropertyBrowser() override;

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* afterItem) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
