#pragma once

#include "CityObject.h"

namespace zyl {

// A record of a city feature class (markups and the classes of type 201 to
// 210): the city object columns with the style and 3D model columns.
class PVDATA_EXPORT CityFeature : public CityObject {
public:
    CityFeature(const std::shared_ptr<Database>& database, const std::wstring& className)
        : CityObject(database, className)
    {
    }

    static const wchar_t* _ManualStyle() { return L"ManualStyle"; }
    static const wchar_t* _RuleStyle() { return L"RuleStyle"; }
    static const wchar_t* _ModelUri() { return L"ModelUri"; }
    static const wchar_t* _ModelVisible() { return L"ModelVisible"; }
    static const wchar_t* _ModelTranslateZ() { return L"ModelTranslateZ"; }
    // The 3D model's scale along its axes (null or 0: 1) and its turn about
    // the vertical in degrees, counter-clockwise seen from above.
    static const wchar_t* _ModelScaleX() { return L"ModelScaleX"; }
    static const wchar_t* _ModelScaleY() { return L"ModelScaleY"; }
    static const wchar_t* _ModelScaleZ() { return L"ModelScaleZ"; }
    static const wchar_t* _ModelRotateZ() { return L"ModelRotateZ"; }

    std::wstring getManualStyle() const { return getStringValue(_ManualStyle()); }
    bool isManualStyleNull() const { return isNull(_ManualStyle()); }
    bool setManualStyle(const std::wstring& value) { return setValue(_ManualStyle(), value); }
    std::wstring getRuleStyle() const { return getStringValue(_RuleStyle()); }
    bool isRuleStyleNull() const { return isNull(_RuleStyle()); }
    bool setRuleStyle(const std::wstring& value) { return setValue(_RuleStyle(), value); }
    std::wstring getModelUri() const { return getStringValue(_ModelUri()); }
    bool isModelUriNull() const { return isNull(_ModelUri()); }
    bool setModelUri(const std::wstring& value) { return setValue(_ModelUri(), value); }
    bool getModelVisible() const { return getBooleanValue(_ModelVisible()); }
    bool isModelVisibleNull() const { return isNull(_ModelVisible()); }
    bool setModelVisible(bool value) { return setValue(_ModelVisible(), value); }
    double getModelTranslateZ() const { return getDoubleValue(_ModelTranslateZ()); }
    bool isModelTranslateZNull() const { return isNull(_ModelTranslateZ()); }
    bool setModelTranslateZ(double value) { return setValue(_ModelTranslateZ(), value); }
    double getModelRotateZ() const { return getDoubleValue(_ModelRotateZ()); }
    bool isModelRotateZNull() const { return isNull(_ModelRotateZ()); }
};

} // namespace zyl
