#include "AtlasInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/text_wiarchive.hpp>
#include <boost/archive/text_woarchive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "AtomicFile.h"
#include "DDSFileUtil.h"
#include "File.h"
#include "IEnumerate.h"
#include "ImageUtil.h"
#include "Log.h"
#include "StringUtils.h"
#include "TextureAtlasUtil.h"
#include "TileCacheFileUtil.h"

namespace zyl {

namespace detail {
using TextureReplacementMap = std::map<std::wstring, AtlasInfo::TextureReplacement>;
}

// Serialization of the atlas description; found by argument-dependent lookup.

// The text archive that the loader uses, with its stream reachable.
struct WideTextInArchive : boost::archive::text_wiarchive {
    explicit WideTextInArchive(std::wistream& in) : boost::archive::text_wiarchive(in) {}
    std::wistream& stream() { return is; }
};

// Texts of a description are file names. Text and binary archives store a
// length before a text and Boost would allocate it before reading; a
// damaged length is refused instead.
constexpr std::size_t MaxStoredTextLength = 1 << 16;

inline void checkStoredLength(std::size_t length)
{
    if (length > MaxStoredTextLength)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

// One wide string, framed as the archive itself frames it.
template <class Archive>
void serializeText(Archive& ar, const char* name, std::wstring& text)
{
    if constexpr (std::is_same_v<Archive, boost::archive::binary_iarchive>) {
        std::size_t length = 0;
        ar.load_binary(&length, sizeof length);
        checkStoredLength(length);
        text.assign(length, L'\0');
        if (length > 0)
            ar.load_binary(&text[0], length * sizeof(wchar_t));
    } else if constexpr (std::is_same_v<Archive, boost::archive::text_wiarchive>) {
        std::size_t length = 0;
        ar >> length;
        checkStoredLength(length);
        std::wistream& in = static_cast<WideTextInArchive&>(ar).stream();
        in.get(); // the separating space
        text.assign(length, L'\0');
        if (length > 0)
            in.read(&text[0], std::streamsize(length));
        if (in.fail())
            boost::serialization::throw_exception(
                boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
    } else {
        ar& boost::serialization::make_nvp(name, text);
    }
}

template <class Archive>
void serialize(Archive& ar, AtlasInfo::TextureReplacement& r, const unsigned int /*version*/)
{
    serializeText(ar, "AtlasFile", r.atlasFile);
    ar& boost::serialization::make_nvp("TexCoordScale", r.texCoordScale);
    ar& boost::serialization::make_nvp("TexCoordOffset", r.texCoordOffset);
}

// The map as "Size" and then "K", "V" per entry (not Boost's own map layout).
template <class Archive>
void serialize(Archive& ar, detail::TextureReplacementMap& map, const unsigned int /*version*/)
{
    if constexpr (Archive::is_saving::value) {
        uint32_t size = static_cast<uint32_t>(map.size());
        ar& boost::serialization::make_nvp("Size", size);
        for (auto& entry : map) {
            serializeText(ar, "K", const_cast<std::wstring&>(entry.first));
            ar& boost::serialization::make_nvp("V", entry.second);
        }
    } else {
        uint32_t size = 0;
        ar& boost::serialization::make_nvp("Size", size);
        // No reservation by the stored count: a damaged count must not
        // allocate; a short file ends the loop with an archive error.
        for (uint32_t i = 0; i < size; ++i) {
            std::wstring key;
            AtlasInfo::TextureReplacement value;
            serializeText(ar, "K", key);
            ar& boost::serialization::make_nvp("V", value);
            map[key] = value;
        }
    }
}

template <class Archive>
void serialize(Archive& ar, AtlasInfo& info, const unsigned int /*version*/)
{
    ar& boost::serialization::make_nvp("TexName2TextureReplacement", info.texName2TextureReplacement);
}

} // namespace zyl

BOOST_CLASS_IMPLEMENTATION(zyl::AtlasInfo, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(zyl::AtlasInfo, boost::serialization::track_never)
BOOST_CLASS_VERSION(zyl::AtlasInfo, 0)
BOOST_CLASS_IMPLEMENTATION(zyl::detail::TextureReplacementMap, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(zyl::detail::TextureReplacementMap, boost::serialization::track_never)
BOOST_CLASS_VERSION(zyl::detail::TextureReplacementMap, 0)
BOOST_CLASS_IMPLEMENTATION(zyl::AtlasInfo::TextureReplacement, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(zyl::AtlasInfo::TextureReplacement, boost::serialization::track_never)
BOOST_CLASS_VERSION(zyl::AtlasInfo::TextureReplacement, 0)
BOOST_CLASS_IMPLEMENTATION(zyl::Vec2f, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(zyl::Vec2f, boost::serialization::track_never)
BOOST_CLASS_VERSION(zyl::Vec2f, 0)

namespace zyl {

namespace {

enum class FileKind { Xml, Text, Binary };

FileKind kindOf(const std::wstring& path)
{
    if (path.size() < 3)
        return FileKind::Binary;
    std::wstring tail = path.substr(path.size() - 3);
    for (wchar_t& c : tail)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    if (tail == L"xml")
        return FileKind::Xml;
    if (tail == L"txt")
        return FileKind::Text;
    return FileKind::Binary;
}

void warnWriteFailed(const std::wstring& path, const std::wstring& error)
{
    ZYL_LOG_WARN(L"failed to write TileInfo file " << path << L"\nError: " << error);
}

void warnReadFailed(const std::wstring& path, const std::wstring& error)
{
    ZYL_LOG_WARN(L"failed to read AtlasInfo file: " << path << L"\nError: " << error);
}

// Boost's text for a stream error carries a stale errno ("input stream
// error-No such file or directory"); say what it means here.
std::wstring describe(const boost::archive::archive_exception& e)
{
    if (e.code == boost::archive::archive_exception::input_stream_error)
        return L"the file is damaged or ends early (input stream error)";
    if (e.code == boost::archive::archive_exception::output_stream_error)
        return L"the file could not be written (output stream error)";
    return StringUtils::Utf8String2WString(e.what());
}

const wchar_t* const NoSignature = L"the file is no serialization archive (its signature is missing)";

// XML files above this size are refused rather than read into memory; a
// description of a few hundred thousand textures stays far below it.
constexpr std::streamoff MaxXmlFileBytes = std::streamoff(256) << 20;

// The whole XML text, decoded from UTF-8; false with an error text when the
// file is too large or cannot be read.
bool readXmlText(const std::string& file, std::wstring& text, std::wstring& error, bool& opened)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    opened = bool(in);
    if (!in)
        return false;
    const std::streamoff length = in.tellg();
    if (length < 0 || length > MaxXmlFileBytes) {
        error = L"the file is too large";
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    in.seekg(0);
    if (length > 0 && !in.read(&bytes[0], length)) {
        error = L"the file cannot be read";
        return false;
    }
    text = StringUtils::Utf8String2WString(bytes);
    return true;
}

// Boost reads the signature at the start of a text or binary archive into a
// string of the length stored before it, allocating (binary) or looping
// over (text) any length a damaged file gives. The start of the file is
// therefore compared with the signature first. Text archives hold raw wide
// characters.
bool hasArchiveSignature(const std::string& file, FileKind kind)
{
    static const char signature[] = "serialization::archive";
    const size_t length = sizeof signature - 1;
    std::string expected;
    if (kind == FileKind::Binary) {
        const std::size_t stored = length;
        expected.assign(reinterpret_cast<const char*>(&stored), sizeof stored);
        expected += signature;
    } else {
        const std::wstring text = std::to_wstring(length) + L" " + std::wstring(signature, signature + length);
        expected.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    }
    std::ifstream in(file, std::ios::binary);
    std::string start(expected.size(), '\0');
    return in.read(&start[0], std::streamsize(start.size())) && start == expected;
}

bool isAtlasSourceName(const std::wstring& name)
{
    static const wchar_t* const extensions[] = {L".dds", L".jpg", L".jpeg", L".tif", L".bmp", L".png"};
    for (const wchar_t* extension : extensions)
        if (File::IsExtensionName(name.c_str(), extension, true))
            return true;
    return false;
}

struct NameCollector : IEnumerate<const wchar_t*> {
    std::vector<std::wstring>& names;
    explicit NameCollector(std::vector<std::wstring>& out) : names(out) {}
    bool operator()(const wchar_t* const& name) override
    {
        if (isAtlasSourceName(name))
            names.emplace_back(name);
        return true;
    }
};

// Images of one group with their names and sizes, in the same order.
struct TextureGroup {
    std::vector<IImageConstPtr> images;
    std::vector<std::wstring> names;
    std::vector<ImageUtil::Size> sizes;

    void add(const IImageConstPtr& image, const std::wstring& name)
    {
        images.push_back(image);
        names.push_back(name);
        sizes.emplace_back(image->width(), image->height());
    }
};

// Packs, composes and writes the atlases of one group and records where its
// textures went; returns the next free atlas number.
uint32_t buildGroup(AtlasInfo& result, const TextureGroup& group, uint32_t n, bool opaque,
                    const std::wstring& atlasFolder)
{
    std::vector<TextureAtlasUtil::AtlasLayout> layouts;
    std::vector<uint32_t> leftOver;
    TextureAtlasUtil::CreateAtlasLayouts(
        layouts, leftOver, IDataArray<const ImageUtil::Size>(group.sizes.data(), group.sizes.size()), 0.25f, 1024);
    const IDataArray<const IImageConstPtr> images(group.images.data(), group.images.size());
    for (const TextureAtlasUtil::AtlasLayout& layout : layouts) {
        IImagePtr atlas = TextureAtlasUtil::ComposeAtlas(images, layout);
        IImagePtr chain;
        if (atlas)
            chain = ImageUtil::CreateMipmaps(atlas, opaque ? IImage::DXT1 : IImage::BGRA, !opaque);
        if (!chain) {
            // Without an image the entries would name a file that is not there.
            for (uint32_t index : layout.imageIndices)
                result.texName2TextureReplacement[group.names[index]] = AtlasInfo::TextureReplacement();
            continue;
        }
        const std::wstring name = TileCacheFileUtil::GetSharedAtlasFileName(n);
        DDSFileUtil::SaveTexture(chain, File::ConcatPaths(atlasFolder, name));
        for (size_t i = 0; i < layout.imageIndices.size(); ++i) {
            AtlasInfo::TextureReplacement replacement;
            replacement.atlasFile = name;
            TextureAtlasUtil::Region2TransformParams(layout.regions[i], layout.width, layout.height,
                                                     replacement.texCoordScale, replacement.texCoordOffset);
            result.texName2TextureReplacement[group.names[layout.imageIndices[i]]] = replacement;
        }
        ++n;
    }
    for (uint32_t index : leftOver)
        result.texName2TextureReplacement[group.names[index]] = AtlasInfo::TextureReplacement();
    return n;
}

} // namespace

AtlasInfo::AtlasInfo() = default;
AtlasInfo::AtlasInfo(const AtlasInfo& other) = default;
AtlasInfo& AtlasInfo::operator=(const AtlasInfo& other) = default;
AtlasInfo::~AtlasInfo() = default;

bool AtlasInfo::SaveAtlasInfo(const AtlasInfo& info, const std::wstring& path)
{
    const FileKind kind = kindOf(path);
    // The archives write through streams of their own, opened on the
    // temporary by its name.
    AtomicFile temp;
    if (!temp.open(StringUtils::WString2Utf8String(path))) {
        if (kind == FileKind::Binary)
            ZYL_LOG_WARN(L"failed to write TileInfo file." << path);
        return false;
    }
    try {
        bool written = false;
        if (kind == FileKind::Binary) {
            std::ofstream out(temp.tempPath(), std::ios::out | std::ios::binary | std::ios::trunc);
            if (!out) {
                ZYL_LOG_WARN(L"failed to write TileInfo file." << path);
                return false;
            }
            {
                boost::archive::binary_oarchive archive(out);
                archive << info;
            }
            out.close();
            written = !out.fail();
        } else {
            std::wofstream out(temp.tempPath(), std::ios::out | std::ios::trunc);
            if (!out)
                return false;
            // Numbers in the "C" form whatever the process locale says.
            out.imbue(std::locale::classic());
            if (kind == FileKind::Xml) {
                boost::archive::xml_woarchive archive(out);
                archive << boost::serialization::make_nvp("TileInfoPackage", info);
            } else {
                boost::archive::text_woarchive archive(out);
                archive << info;
            }
            out.close();
            written = !out.fail();
        }
        if (!written) {
            warnWriteFailed(path, L"the file could not be written completely");
            return false;
        }
    } catch (const boost::archive::archive_exception& e) {
        warnWriteFailed(path, describe(e));
        return false;
    }
    if (!temp.commit()) {
        warnWriteFailed(path, L"the file could not be put in place");
        return false;
    }
    return true;
}

std::shared_ptr<AtlasInfo> AtlasInfo::LoadAtlasInfo(const std::wstring& path)
{
    std::shared_ptr<AtlasInfo> info = std::make_shared<AtlasInfo>();
    const FileKind kind = kindOf(path);
    const std::string file = StringUtils::WString2Utf8String(path);
    try {
        if (kind == FileKind::Xml) {
            std::wstring text, error;
            bool opened = false;
            if (!readXmlText(file, text, error, opened)) {
                if (opened)
                    warnReadFailed(path, error);
                return std::shared_ptr<AtlasInfo>();
            }
            std::wistringstream in(text);
            in.imbue(std::locale::classic());
            bool complete = false;
            {
                boost::archive::xml_wiarchive archive(in, boost::archive::no_codecvt);
                archive >> boost::serialization::make_nvp("AtlasInfo", *info);
                // The archive's destructor reads the closing tag and throws,
                // ending the process, when the text ends before a '>'. A
                // failed stream makes it skip that.
                const std::streamoff at = in.tellg();
                complete = at >= 0 && text.find(L'>', size_t(at)) != std::wstring::npos;
                if (!complete)
                    in.setstate(std::ios::failbit);
            }
            if (!complete) {
                warnReadFailed(path, L"the file ends early");
                return std::shared_ptr<AtlasInfo>();
            }
        } else if (kind == FileKind::Text) {
            std::wifstream in(file, std::ios::in);
            if (!in)
                return std::shared_ptr<AtlasInfo>();
            if (!hasArchiveSignature(file, kind)) {
                warnReadFailed(path, NoSignature);
                return std::shared_ptr<AtlasInfo>();
            }
            in.imbue(std::locale::classic());
            WideTextInArchive archive(in);
            archive >> *info;
        } else {
            std::ifstream in(file, std::ios::in | std::ios::binary);
            if (!in)
                return std::shared_ptr<AtlasInfo>();
            if (!hasArchiveSignature(file, kind)) {
                warnReadFailed(path, NoSignature);
                return std::shared_ptr<AtlasInfo>();
            }
            boost::archive::binary_iarchive archive(in);
            archive >> *info;
        }
    } catch (const boost::archive::archive_exception& e) {
        warnReadFailed(path, describe(e));
        return std::shared_ptr<AtlasInfo>();
    } catch (const std::exception& e) {
        // A damaged length or count may fail an allocation or a conversion.
        warnReadFailed(path, StringUtils::Utf8String2WString(e.what()));
        return std::shared_ptr<AtlasInfo>();
    }
    return info;
}

std::shared_ptr<AtlasInfo> AtlasInfo::ProcessTextureFolders(const IDataArray<const std::wstring>& folders,
                                                            const std::wstring& atlasFolder, uint32_t maxTextureSize,
                                                            uint32_t minTextureCount)
{
    std::shared_ptr<AtlasInfo> result = std::make_shared<AtlasInfo>();
    TextureGroup opaque, alpha;
    for (const std::wstring& folder : folders) {
        std::vector<std::wstring> names;
        NameCollector collect(names);
        File::MatchingEntries(collect, folder, std::wstring(),
                              FileOptions::IncludeFiles | FileOptions::CaseInsensitive);
        std::sort(names.begin(), names.end());
        for (const std::wstring& name : names) {
            IImagePtr image;
            try {
                image = ImageUtil::Load(File::ConcatPaths(folder, name), IImage::Unknown);
            } catch (...) {
                // Unreadable or of a kind Load does not decode: no atlas for it.
            }
            const bool usable = image && image->width() <= maxTextureSize && image->height() <= maxTextureSize &&
                                (image->format() == IImage::RGBA || image->format() == IImage::BGRA ||
                                 image->format() == IImage::DXT1 || image->format() == IImage::DXT5);
            if (!usable) {
                result->texName2TextureReplacement[name] = TextureReplacement();
                continue;
            }
            if (ImageUtil::ComputeAlphaHint(*image) == ImageUtil::AlphaOpaque)
                opaque.add(image, name);
            else
                alpha.add(image, name);
        }
    }
    if (opaque.images.size() < minTextureCount && alpha.images.size() < minTextureCount)
        return std::shared_ptr<AtlasInfo>();

    PrepareAtlasImages(alpha.images);
    PrepareAtlasImages(opaque.images);
    File::MakePath(atlasFolder);
    const uint32_t next = buildGroup(*result, opaque, 0, true, atlasFolder);
    buildGroup(*result, alpha, next, false, atlasFolder);
    SaveAtlasInfo(*result, File::ConcatPaths(atlasFolder, TileCacheFileUtil::GetAtlasInfoFileName()));
    return result;
}

} // namespace zyl
