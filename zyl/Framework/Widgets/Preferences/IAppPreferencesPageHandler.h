#pragma once

#include <QString>

namespace zyl {

// What a page of the application preferences offers its dialog besides
// being a widget: check, store, load and reset its values.
class IAppPreferencesPageHandler {
public:
    virtual ~IAppPreferencesPageHandler() = default;
    // False keeps the dialog open; message may say why.
    virtual bool validate(QString& message) = 0;
    // Stores the page's values.
    virtual bool save() = 0;
    // Fills the page from the stored values.
    virtual void load() = 0;
    // Puts the default values into the page without storing them.
    virtual void reset() = 0;
};

} // namespace zyl
