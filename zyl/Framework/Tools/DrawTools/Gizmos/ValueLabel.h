#pragma once

#include "pvframework_export.h"

#include <QString>

#include <memory>

namespace zyl {

class EditTool;
class LabelGizmo;

// The value label that a dragged handle shows beside the cursor: a canvas
// label of the edit tool's view (font size 13, flags 8) with its top-left
// corner at the cursor + (10, 5). Made on first use; removed from the view
// and deleted by Clear and by the destructor. GUI thread only.
class PVFRAMEWORK_EXPORT ValueLabel {
public:
    explicit ValueLabel(EditTool* tool) : m_tool(tool) {}
    ~ValueLabel();
    ValueLabel(const ValueLabel&) = delete;
    ValueLabel& operator=(const ValueLabel&) = delete;

    void Show(const QString& text, float x, float y);
    void Clear();
    bool IsShown() const { return m_label != nullptr; }
    const QString& Text() const { return m_text; }

    // A number in fixed notation with 2 decimals.
    static QString Number(double value);
    // u of the application's length unit (lengths in metres times u) and
    // its translated abbreviation.
    static double LengthFactor();
    static QString LengthUnitText();

private:
    EditTool* m_tool; // not owned
    LabelGizmo* m_label = nullptr;
    QString m_text;
};

} // namespace zyl
