#pragma once

// Texts that several parts of the framework share: settings keys, icon
// paths, MIME types, category and encoder names. Each is defined here once;
// code uses the name, never the literal. The texts that are shown to the user
// stay in English source form here and are translated where they are shown.

namespace zyl {

// Keys of the application's settings stores (ZylApplication::UserSettings
// and the machine store), relative to the settings root of "identity.ini".
namespace SettingsKeys {
// Machine store: the installation's locale text ("en-US").
inline constexpr char LangLong[] = "LangLong/";
// Machine store: the installation's resource folder.
inline constexpr char AppResourcePath[] = "AppResourcePath/";
// User store: the folders the user chose.
inline constexpr char UserResourcePath[] = "UserResourcePath";
inline constexpr char UserDataSourcePath[] = "UserDataSourcePath";
inline constexpr char UserSaveAsPath[] = "UserSaveAsPath";
// User store: every recently-used list, as one map from list name to list.
inline constexpr char MruLists[] = "MruLists";
// User store: a locale text that replaces the installation's.
inline constexpr char UserLocaleOverride[] = "UserLocaleOverride";
// User store: the number of the length unit the user shows lengths in.
inline constexpr char DefaultLengthUnit[] = "DefaultLengthUnit";
// User store: the group of the tile generation limits and its two keys.
inline constexpr char LodGenerationGroup[] = "LOD Generation";
inline constexpr char MaxTexturedBuildingsPerTile[] = "MaxTexturedBuildingsPerTile";
inline constexpr char FacadeTextureDataPerTile[] = "FacadeTextureDataPerTile";
// User store: the folder chosen last in the YBX export dialog.
inline constexpr char RecentlyUsedYbxExportDir[] = "RecentlyUsedYbxExportDir";
// User store: the group of the answers whether a model's own scripts may
// run (ModelTrust), one key per model file.
inline constexpr char ModelTrustGroup[] = "ModelTrust";
} // namespace SettingsKeys

// Names of the recently-used lists that the application treats specially.
namespace MruListNames {
// Model databases; entries that are no longer a ".sqlite" file are dropped.
inline constexpr char Cities[] = "Mru.Cities";
// Coordinate system codes; an empty list starts with DefaultCoordinateSystem.
inline constexpr char CoordinateSystems[] = "Mru.CoordinateSystems";
inline constexpr char DefaultCoordinateSystem[] = "LL84";
} // namespace MruListNames

// Crash reporting: keys of the user store and the crash sender's own store.
namespace FrxKeys {
// Group of the crash-report options that the crash sender reads; the two
// sub-keys are appended to it.
inline constexpr char CustomerErrorReport[] = "FRX/CustomerErrorReport";
inline constexpr char EnableRequiredSend[] = "/EnableRequiredSend";
inline constexpr char EnableRoundtrip[] = "/EnableRoundtrip";
// Counted up by one at each start and each clean shut-down.
inline constexpr char SessionStartCount[] = "FRX/SessionStartCount";
inline constexpr char SessionCleanCloseCount[] = "FRX/SessionCleanCloseCount";
// Crash counter and the two accumulated running times of crash reports.
inline constexpr char CrashCount[] = "FRX/CrashCount";
inline constexpr char Uptime[] = "FRX/Uptime";
inline constexpr char CalUptime[] = "FRX/CalUptime";
// The crash sender's own settings store (organisation, application) and
// its key of the machine identifier.
inline constexpr char SenderOrganization[] = "Plenvia";
inline constexpr char SenderApplication[] = "CrashSender";
inline constexpr char SubscriptionMacID[] = "Settings/SubscriptionMacID";
} // namespace FrxKeys

// Icons of the extended progress bar.
namespace ProgressIcons {
inline constexpr char Cancel[] = ":/Icons/Common/Cancel_16.png";
inline constexpr char Stop[] = ":/Icons/Common/Stop_16.png";
inline constexpr char Show[] = ":/Icons/Common/Show.png";
inline constexpr char Hide[] = ":/Icons/Common/Hide.png";
} // namespace ProgressIcons

namespace WidgetTexts {
// The coordinate-system picker wraps the part of an item that matches the
// search text in these two pieces (%1: the highlight colour).
inline constexpr char SearchMatchBegin[] = "<span style=\"background-color:%1;\">";
inline constexpr char SearchMatchEnd[] = "</span>";
// Style sheet of the drop-down tool button's menu.
inline constexpr char DropDownMenuStyle[] =
    "QMenu::item { border: none; border-radius: 3px; padding: 5px 30px 5px 20px;"
    " border: 1px solid transparent; margin: 0px; }"
    " QMenu::item::checked { border-color: palette(highlight);"
    " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 palette(light), stop: 1 #A9D3E7); }"
    " QMenu::item::selected {"
    " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 palette(light), stop: 1 #A9D3E7); }";
} // namespace WidgetTexts

namespace PropertyTexts {
// File name of the model thumbnail in the model's data folder.
inline constexpr char ThumbnailFileName[] = "Thumbnail.png";
// Opens and closes an attribute placeholder in tooltip texts.
inline constexpr char AttributePlaceholder = '%';
} // namespace PropertyTexts

// Category names, translated in Qt's global context where they are shown.
namespace CategoryNames {
inline constexpr char BaseModelLayers[] = "Base Model Layers";
inline constexpr char EmptyValue[] = "<empty>";
} // namespace CategoryNames

// The content library browser (texts translated in the context
// "ContentBrowser").
namespace ContentBrowserTexts {
inline constexpr const char* FilterItems[] = {"All",    "Styles",    "Textures",       "Colors",
                                              "Models", "Favorites", "In-Use in Model"};
inline constexpr const char* SearchTypes[] = {"Literal", "Wildcard", "Regular Expression"};
inline constexpr char DefaultLibraryName[] = "Library";
inline constexpr wchar_t FavoriteProperty[] = L"favorite";
} // namespace ContentBrowserTexts

// MIME types of dragged and copied content, in the order the content model
// offers them.
namespace MimeTypes {
inline constexpr char PlainText[] = "text/plain";
inline constexpr char ContentId[] = "application/x-zylorix-content-id";
inline constexpr char Color[] = "application/x-color";
} // namespace MimeTypes

// Trace channels of the inter-application link.
namespace HoplinkTraceChannels {
inline constexpr const char* Names[] = {"CfxHoplinkInterAppHandler",
                                        "CfxHoplinkInterAppHandlerMessages",
                                        "CfxHoplinkDCC",
                                        "CfxHoplinkVyra",
                                        "CfxHoplinkKinevo",
                                        "CfxHoplinkTessor"};
} // namespace HoplinkTraceChannels

namespace ExportTexts {
// The encoders the Windows Media video properties offer, by index.
inline constexpr const char* WmvEncoders[] = {"Windows Media Video 9", "Windows Media Video 9 Advanced Profile"};
inline constexpr char YbxExtension[] = ".ybx";
// Origin presets of the YBX export; the dialog starts with ExtentLLF.
inline constexpr char OriginExtentLLF[] = "Action.POA.ExtentLLF";
inline constexpr char OriginProject[] = "Action.POA.Project";
inline constexpr char OriginNoOffset[] = "Action.POA.NoOffset";
} // namespace ExportTexts

} // namespace zyl
