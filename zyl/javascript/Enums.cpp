/*
 * Tests the integers that arrive as enum values and ties the script enumerations to a script
 * engine. Each IsValidEnum overload hands its value to UpTo with its own upper bound, shifted
 * first where the range does not start at 0. RegisterEnumTypes passes each enumeration to
 * RegisterEnum, which joins it to the conversion templates of the header. A new enumeration needs
 * its bound and its registration line here, besides its declaration.
 */
#include "Enums.h"

namespace vlmr {
namespace js {

const int Enums::s_undefinedValue = -1;

int Enums::UndefinedValue()
{
    return s_undefinedValue;
}

namespace {
// One comparison of the value taken as unsigned against the last accepted
// one: negative values fail.
bool UpTo(int value, unsigned last)
{
    // -1 becomes 4294967295, above each bound passed here, so one comparison covers both ends of
    // the range.
    return static_cast<unsigned>(value) <= last;
}

template <class E>
void RegisterEnum(QScriptEngine* engine, const char* name)
{
    qRegisterMetaType<E>(name);
    // The empty last argument sets no prototype for the type.
    qScriptRegisterMetaType<E>(engine, &EnumToScriptValue<E>, &EnumFromScriptValue<E>, QScriptValue());
}
} // namespace

bool Enums::IsValidEnum(OperationType value)
{
    return UpTo(value, 3);
}
bool Enums::IsValidEnum(VexaSpatialOperation value)
{
    return UpTo(value, 10);
}
bool Enums::IsValidEnum(GeometryType value)
{
    return UpTo(value, 13);
}
bool Enums::IsValidEnum(Unit value)
{
    // 12 is the undefined value and the end marker, so it fails; 11 is the last speed unit.
    return UpTo(value, 11);
}
bool Enums::IsValidEnum(SkyType value)
{
    return UpTo(value, 3);
}
bool Enums::IsValidEnum(ZHandling value)
{
    return UpTo(value, 2);
}
bool Enums::IsValidEnum(AnchorType value)
{
    return UpTo(value, 3);
}
bool Enums::IsValidEnum(LandXMLType value)
{
    return UpTo(value, 4);
}
bool Enums::IsValidEnum(RasterType value)
{
    return UpTo(value, 2);
}
bool Enums::IsValidEnum(ColorPaletteType value)
{
    return UpTo(value, 3);
}
bool Enums::IsValidEnum(ThemeDistributionType value)
{
    return UpTo(value, 5);
}
bool Enums::IsValidEnum(CatalogType value)
{
    // Shifted by one so that -1 is tested as 0 and 12 as 13; -2 becomes -1 and fails as unsigned.
    return UpTo(static_cast<int>(value) + 1, 13);
}
bool Enums::IsValidEnum(MessageBoxButton value)
{
    return UpTo(value, 134217728);
}
bool Enums::IsValidEnum(ImageClassification value)
{
    return UpTo(value, 5);
}
bool Enums::IsValidEnum(ColorMode value)
{
    return UpTo(value, 4);
}
bool Enums::IsValidEnum(FileOptions value)
{
    // Shifted down by one: 0 becomes -1 and fails, 1 is tested as 0 and 64 as 63.
    return UpTo(static_cast<int>(value) - 1, 63);
}
bool Enums::IsValidEnum(NetworkError value)
{
    return UpTo(value, 399);
}

void Enums::RegisterEnumTypes(QScriptEngine* engine)
{
    RegisterEnum<OperationType>(engine, "Enums::OperationType");
    RegisterEnum<VexaSpatialOperation>(engine, "Enums::VexaSpatialOperation");
    RegisterEnum<GeometryType>(engine, "Enums::GeometryType");
    RegisterEnum<Unit>(engine, "Enums::Unit");
    RegisterEnum<SkyType>(engine, "Enums::SkyType");
    RegisterEnum<ZHandling>(engine, "Enums::ZHandling");
    RegisterEnum<AnchorType>(engine, "Enums::AnchorType");
    RegisterEnum<LandXMLType>(engine, "Enums::LandXMLType");
    RegisterEnum<RasterType>(engine, "Enums::RasterType");
    RegisterEnum<ColorPaletteType>(engine, "Enums::ColorPaletteType");
    RegisterEnum<ThemeDistributionType>(engine, "Enums::ThemeDistributionType");
    RegisterEnum<CatalogType>(engine, "Enums::CatalogType");
    RegisterEnum<MessageBoxButton>(engine, "Enums::MessageBoxButton");
    RegisterEnum<ImageClassification>(engine, "Enums::ImageClassification");
    RegisterEnum<ColorMode>(engine, "Enums::ColorMode");
    RegisterEnum<FileOptions>(engine, "Enums::FileOptions");
    RegisterEnum<NetworkError>(engine, "Enums::NetworkError");
}

} // namespace js
} // namespace vlmr
