#pragma once

#include "pvframework_export.h"

#include "ClassType.h"
#include "MarkupStyle.h"
#include "VexaTypes.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace zyl {

class ModelCity;

// The sketch style of the drawing and editing tools: the style record of the
// sketch generator and the markup featurizer.
using MarkupStyle = SmartCity::MarkupStyle;

// One draw tool definition: which feature class a draw tool creates (and its
// sketch style, the first part of the object, so that settings serve as a
// markup style), with which geometry type, which toolbar button image and
// how its points snap. Read from a small XML file validated against the
// draw tool schema of the model's styles folder; copied member-wise and
// held by shared pointer by the tools. GUI thread.
//
// The file: root element Tool (attributes Name, ButtonRegular,
// GeometryType) with an optional child MarkupStyle (BaseAssetType,
// StrokeFile, FillFile, ScaleX, ScaleY, FillScale, SmoothParam, Argb,
// HeightOffset, SnapType, SnapDistance, Height), both in the namespace
// Namespace().
// Absent attributes leave the member as it was; numbers that cannot be read
// take fixed values (see loadFromFile).
class PVFRAMEWORK_EXPORT DrawToolSettings : public MarkupStyle {
public:
    // The namespace of the definition files and the target namespace of the
    // schema.
    static const char* Namespace();
    // The schema's place below the model's styles folder.
    static const wchar_t* SchemaFile();

    // Default style, empty button image and name, geometry type none, no
    // snapping, then loadFromFile; an exception from loading leaves no object.
    DrawToolSettings(const std::shared_ptr<ModelCity>& model, const wchar_t* path,
                     const std::wstring& schemaFolder = std::wstring());
    DrawToolSettings(const MarkupStyle& style, const wchar_t* buttonImage, VexaGeometryType geometryType, int snapType,
                     double snapDistance);
    DrawToolSettings(const DrawToolSettings&) = default;
    DrawToolSettings& operator=(const DrawToolSettings&) = default;
    ~DrawToolSettings();

    // Reads a definition file into this object. Throws std::runtime_error
    // "Invalid draw tool definition: <reason>" when the file cannot be read, does
    // not validate against "<styles folder>draw_tools/zyl_draw_tool.xsd",
    // or has no Tool element; the object is then unchanged. An unknown class
    // name is logged (ERROR) and kept with class type 0. schemaFolder: the
    // styles folder whose schema the file is validated against; empty, the
    // model's.
    void loadFromFile(const std::shared_ptr<ModelCity>& model, const wchar_t* path,
                      const std::wstring& schemaFolder = std::wstring());

    const wchar_t* className() const { return MarkupStyle::className.c_str(); }
    ClassType classType() const { return static_cast<ClassType>(MarkupStyle::classType); }
    VexaGeometryType geometryType() const { return m_geometryType; }
    int snapType() const { return m_snapType; }
    double snapDistance() const { return m_snapDistance; }
    const wchar_t* uiButton() const { return m_buttonImage.c_str(); }
    const std::wstring& name() const { return m_name; }
    // The height in metres a new feature of the class gets (a building's
    // roof height); not a number when the definition gives none.
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    const MarkupStyle* lineStyle() const { return this; }
    bool needsSmoothing() const { return smoothParam != 0.0; }
    // Trees and city furniture: a one-point sketch places a single feature.
    bool supportsSingleFeatureMode() const;
    // The default 3D style of the class type, or null.
    const wchar_t* modelStyle() const;

    // The value rules of the file's attributes (exposed for the tests):
    // a decimal number read as C's "%lf" reads it (leading blanks skipped,
    // the longest number at the start), or fallback; an integer the same as
    // a 64-bit decimal (0 when none, clamped to int); a colour as "0x" put in
    // front of the text read as a hexadecimal number (false when no digit
    // can be read); a geometry type name by exact match (0 for any other).
    static double ReadDouble(const std::wstring& text, double fallback);
    static int ReadInt(const std::wstring& text);
    static bool ReadArgb(const std::wstring& text, uint32_t& argb);
    static VexaGeometryType GeometryTypeOf(const std::wstring& name);

private:
    std::wstring m_buttonImage;
    std::wstring m_name;
    VexaGeometryType m_geometryType = VexaGeometryType_None;
    int m_snapType = 0;
    double m_snapDistance = 0.0;
    double m_height = std::numeric_limits<double>::quiet_NaN();
};

} // namespace zyl
