#pragma once

// Internal to pvsmartcity: no header of the library's interface includes it.

namespace SmartCity {

// The style columns of a markup feature, named as the drawing tools' style
// attributes: the featurizer writes them and the city generator reads them.
// A model's schema may lack any of them.
inline constexpr const wchar_t* StrokeFileColumn = L"StrokeFile";
inline constexpr const wchar_t* FillFileColumn = L"FillFile";
inline constexpr const wchar_t* ScaleXColumn = L"ScaleX";
inline constexpr const wchar_t* ScaleYColumn = L"ScaleY";
inline constexpr const wchar_t* FillScaleColumn = L"FillScale";
inline constexpr const wchar_t* SmoothParamColumn = L"SmoothParam";
inline constexpr const wchar_t* HeightOffsetColumn = L"HeightOffset";
inline constexpr const wchar_t* ColorColumn = L"Color";

} // namespace SmartCity
