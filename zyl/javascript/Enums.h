/*
 * Declares the enumerations that scripts and native code share, with the range checks and the two
 * templates that carry a value across the script boundary. A number from a script is cast to the
 * enum type unchecked, so it may hold an integer that no key has; the receiving code calls
 * IsValidEnum before it relies on the value. RegisterEnumTypes must have run for an engine before
 * that engine can use these conversions. The templates stand after the class because the one for
 * incoming values needs Enums::UndefinedValue().
 */
#pragma once

#include "pvjavascript_export.h"

#include "ObjectWrapper.h"

#include <QMetaType>

namespace vlmr {
namespace js {

// Every enumeration of the script API. Scripts read the keys as constants on
// the constructor object (vlmr.Enums.Intersect is 3); the script classes
// declare their enum-typed members with these types and check each incoming
// value with IsValidEnum before using it. The keys are distinct across all
// seventeen enumerations. Values shared with other components:
// MessageBoxButton is QMessageBox::StandardButton, NetworkError is
// QNetworkReply::NetworkError.
//
// Across the script boundary (EnumToScriptValue/EnumFromScriptValue): a value
// reaches a script as an unsigned 32-bit number; a script number comes back
// through ToUint32 taken as signed, anything else as UndefinedValue() (-1).
class PVJAVASCRIPT_EXPORT Enums : public ObjectWrapperWithScriptCtor<Enums, QObject> {
    Q_OBJECT

public:
    // The fixed underlying type int lets an enum variable hold any int, so casting an unknown
    // number such as 7 to OperationType is well defined and IsValidEnum can still reject it. The
    // enumerators are unscoped and land in the scope of the class, where a second key of the same
    // name in another enumeration would not compile.
    enum OperationType : int { Set = 0, Add = 1, Remove = 2, Intersect = 3 };
    // Q_ENUM puts the key names into the class's meta-object and makes the type known to QMetaType
    // without a Q_DECLARE_METATYPE, which the qRegisterMetaType call behind RegisterEnumTypes
    // depends on.
    Q_ENUM(OperationType)
    enum VexaSpatialOperation : int {
        Contains = 0,
        Crosses = 1,
        Disjoint = 2,
        Equals = 3,
        Intersects = 4,
        Overlaps = 5,
        Touches = 6,
        Within = 7,
        CoveredBy = 8,
        Inside = 9,
        EnvelopeIntersects = 10
    };
    Q_ENUM(VexaSpatialOperation)
    enum GeometryType : int {
        Geometry_None = 0,
        Geometry_Point = 1,
        Geometry_LineString = 2,
        Geometry_Polygon = 3,
        Geometry_MultiPoint = 4,
        Geometry_MultiLineString = 5,
        Geometry_MultiPolygon = 6,
        Geometry_MultiGeometry = 7,
        // The numbering jumps from 7 to 10. The range check looks at the ends only, so code that
        // switches on a checked type still needs a branch for 8 and 9.
        Geometry_CurveString = 10,
        Geometry_CurvePolygon = 11,
        Geometry_MultiCurveString = 12,
        Geometry_MultiCurvePolygon = 13
    };
    Q_ENUM(GeometryType)
    enum Unit : int {
        Millimeters = 0,
        Centimeters = 1,
        Meters = 2,
        Kilometers = 3,
        Inches = 4,
        Feet = 5,
        Yards = 6,
        Miles = 7,
        Points = 8,
        USSurveyFeet = 9,
        // Shares 12 with Undefined and UnitsEnd, one above the last real unit, so a switch can
        // name just one of the three.
        UndefinedLengthUnit = 12,
        KilometersPerHour = 10,
        MilesPerHour = 11,
        Undefined = 12,
        UnitsEnd = 12,
        LengthUnitsBegin = 0,
        // The End values are exclusive: lengths are 0 to 9, speeds 10 and 11. A loop over the
        // lengths therefore runs while the unit is below LengthUnitsEnd, which is the same number
        // as KilometersPerHour. Adding a unit means moving these markers and the bound in
        // IsValidEnum together.
        LengthUnitsEnd = 10,
        SpeedUnitsBegin = 10,
        SpeedUnitsEnd = 12
    };
    Q_ENUM(Unit)
    enum SkyType : int { None = 0, Sphere = 1, Box = 2, Phys = 3 };
    Q_ENUM(SkyType)
    enum ZHandling : int { KeepZ = 0, IgnoreZ = 1, ReplaceZ = 2 };
    Q_ENUM(ZHandling)
    enum AnchorType : int { LocalOrigin = 0, Center2D = 1, Center3D = 2, LowerLeftFront = 3 };
    Q_ENUM(AnchorType)
    enum LandXMLType : int { Surface = 0, Corridor = 1, Parcel = 2, Pipe = 3, Struct = 4 };
    Q_ENUM(LandXMLType)
    enum RasterType : int { UndefinedRaster = 0, Terrain = 1, Texture = 2 };
    Q_ENUM(RasterType)
    enum ColorPaletteType : int { RGB = 0, HSV_CCW = 1, HSV_CW = 2, UserPalette = 3 };
    Q_ENUM(ColorPaletteType)
    enum ThemeDistributionType : int {
        Individual = 0,
        Quantile = 1,
        Equal = 2,
        Logarithm = 3,
        StandardDeviation = 4,
        Jenks = 5
    };
    Q_ENUM(ThemeDistributionType)
    enum CatalogType : int {
        UndefinedCatalogType = -1,
        BarrierStyle = 0,
        CoverageStyle = 1,
        FacadeStyle = 2,
        FacadeTheme = 3,
        Material = 4,
        PipelineStyle = 5,
        PipeconnectorStyle = 6,
        TransportationStyle = 7,
        StreetStyle = 8,
        RailwayStyle = 9,
        WaterareaStyle = 10,
        InstancedStyle = 11,
        MaterialGroupStyle = 12
    };
    Q_ENUM(CatalogType)
    enum MessageBoxButton : int {
        NoButton = 0,
        // From here on each key is a single bit, 1024 being 2 to the power of 10, so buttons
        // combine with a bitwise or: Yes and No together are 81920, which the range check accepts.
        Ok = 1024,
        Save = 2048,
        SaveAll = 4096,
        Open = 8192,
        Yes = 16384,
        YesToAll = 32768,
        No = 65536,
        NoToAll = 131072,
        Abort = 262144,
        Retry = 524288,
        Ignore = 1048576,
        Close = 2097152,
        Cancel = 4194304,
        Discard = 8388608,
        Help = 16777216,
        Apply = 33554432,
        Reset = 67108864,
        RestoreDefaults = 134217728
    };
    Q_ENUM(MessageBoxButton)
    enum ImageClassification : int {
        UndefinedImageClassification = 0,
        Aerial = 1,
        Satellite = 2,
        TopographicMap = 3,
        SmoothColor = 4,
        DiscreteColor = 5
    };
    Q_ENUM(ImageClassification)
    enum ColorMode : int {
        UndefinedColorMode = 0,
        GrayColorMode = 1,
        GrayAlphaColorMode = 2,
        RgbColorMode = 3,
        RgbaColorMode = 4
    };
    Q_ENUM(ColorMode)
    enum FileOptions : int {
        // Each key is a bit of its own: IncludeFiles with Recursive gives 10. No key has the value
        // 0, and the check refuses it.
        AbsolutePaths = 1,
        IncludeFiles = 2,
        IncludeSubfolders = 4,
        Recursive = 8,
        CaseInsensitive = 16,
        IncludeHidden = 32,
        OverwriteExisting = 64
    };
    Q_ENUM(FileOptions)
    enum NetworkError : int {
        NoError = 0,
        ConnectionRefusedError = 1,
        RemoteHostClosedError = 2,
        HostNotFoundError = 3,
        TimeoutError = 4,
        OperationCanceledError = 5,
        SslHandshakeFailedError = 6,
        TemporaryNetworkFailureError = 7,
        // Last number of the first band; the proxy, content and protocol errors likewise end at
        // 199, 299 and 399.
        UnknownNetworkError = 99,
        ProxyConnectionRefusedError = 101,
        ProxyConnectionClosedError = 102,
        ProxyNotFoundError = 103,
        ProxyTimeoutError = 104,
        ProxyAuthenticationRequiredError = 105,
        UnknownProxyError = 199,
        ContentAccessDenied = 201,
        ContentOperationNotPermittedError = 202,
        ContentNotFoundError = 203,
        AuthenticationRequiredError = 204,
        ContentReSendError = 205,
        UnknownContentError = 299,
        ProtocolUnknownError = 301,
        ProtocolInvalidOperationError = 302,
        ProtocolFailure = 399
    };
    Q_ENUM(NetworkError)

    Enums() = default;

    // -1: no valid enum value.
    static int UndefinedValue();

    // Closed range tests on the integer value.
    static bool IsValidEnum(OperationType value);         // 0..3
    static bool IsValidEnum(VexaSpatialOperation value);  // 0..10
    static bool IsValidEnum(GeometryType value);          // 0..13, 8 and 9 included
    static bool IsValidEnum(Unit value);                  // 0..11
    static bool IsValidEnum(SkyType value);               // 0..3
    static bool IsValidEnum(ZHandling value);             // 0..2
    static bool IsValidEnum(AnchorType value);            // 0..3
    static bool IsValidEnum(LandXMLType value);           // 0..4
    static bool IsValidEnum(RasterType value);            // 0..2
    static bool IsValidEnum(ColorPaletteType value);      // 0..3
    static bool IsValidEnum(ThemeDistributionType value); // 0..5
    // The one overload that accepts -1. As a script value that is no number also converts to -1,
    // it passes here as UndefinedCatalogType.
    static bool IsValidEnum(CatalogType value);           // -1..12
    static bool IsValidEnum(MessageBoxButton value);      // 0..134217728, every value
    static bool IsValidEnum(ImageClassification value);   // 0..5
    static bool IsValidEnum(ColorMode value);             // 0..4
    static bool IsValidEnum(FileOptions value);           // 1..64
    static bool IsValidEnum(NetworkError value);          // 0..399, every value

    // The meta types "Enums::<name>" (once per process) and their conversion
    // pairs in engine, in declaration order.
    static void RegisterEnumTypes(QScriptEngine* engine);

private:
    static const int s_undefinedValue;
};

template <class E>
QScriptValue EnumToScriptValue(QScriptEngine* engine, const E& value)
{
    // Without an engine the result is an invalid QScriptValue, not a number.
    if (!engine)
        return QScriptValue();
    // -1 leaves as 4294967295, which EnumFromScriptValue turns back into -1.
    return QScriptValue(engine, static_cast<uint>(static_cast<int>(value)));
}

template <class E>
void EnumFromScriptValue(const QScriptValue& value, E& out)
{
    // A fraction is cut off, so 3.7 gives 3. The text "3" is not parsed: it is no number and gives
    // -1. The range is not tested here, so 99 becomes an enum value holding 99.
    out = static_cast<E>(value.isNumber() ? static_cast<int>(value.toUInt32()) : Enums::UndefinedValue());
}

} // namespace js
} // namespace vlmr
