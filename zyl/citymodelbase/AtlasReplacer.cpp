#include "AtlasReplacer.h"

#include <vector>

#include "EffectDefinition.h"
#include "EffectDefinitionUtil.h"
#include "File.h"
#include "Log.h"
#include "TileCacheFileUtil.h"
#include "TriangleMesh.h"
#include "wexception.h"

namespace zyl {

namespace {

// The folder part of a texture name stays below every root it is joined
// to: not absolute, no ".." element.
bool isContainedFolder(const std::wstring& folder)
{
    if (File::IsAbsolute(folder))
        return false;
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find_first_of(L"/\\", start);
        if (end == std::wstring::npos)
            end = folder.size();
        if (folder.compare(start, end - start, L"..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// An atlas file named in an info file is a bare file name beside it.
bool isBareFileName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\:") == std::wstring::npos;
}

bool answer(const AtlasInfo::TextureReplacement& entry, std::wstring& atlasFile, Vec<2, float>& scale,
            Vec<2, float>& offset)
{
    if (entry.atlasFile.empty())
        return false;
    atlasFile = entry.atlasFile;
    scale = entry.texCoordScale;
    offset = entry.texCoordOffset;
    return true;
}

} // namespace

AtlasReplacer::AtlasReplacer(const PathResolver& resolver, const std::wstring& atlasFolder)
    : m_resolver(resolver)
    , m_atlasFolder(atlasFolder)
{
}

AtlasReplacer::~AtlasReplacer() = default;

bool AtlasReplacer::getTextureAtlas(const std::wstring& texturePath, std::wstring& atlasFile, Vec<2, float>& scale,
                                    Vec<2, float>& offset)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_replacements.find(texturePath);
    if (found != m_replacements.end())
        return answer(found->second, atlasFile, scale, offset);

    const std::wstring folder = File::PathName(texturePath);
    if (File::IsAbsolute(texturePath) || !isContainedFolder(folder)) {
        ZYL_LOG_WARN(L"texture outside the texture folders gets no atlas: " << texturePath);
        m_replacements[texturePath] = AtlasInfo::TextureReplacement();
        return false;
    }

    // The atlases live in the model's own folder (a link out of it on their
    // way is set aside first), or there are none; a folder that cannot be
    // had fails as a build that cannot be written does.
    if (m_atlasFolder.empty()) {
        m_replacements[texturePath] = AtlasInfo::TextureReplacement();
        return false;
    }
    const std::wstring atlasPart = TileCacheFileUtil::GetAtlasFolderName() + File::NormalizedPathString(folder);
    std::wstring problem;
    if (!TileCacheFileUtil::OwnCacheFolder(m_atlasFolder, atlasPart, false, &problem))
        throw wexception(L"The atlas folder " + atlasPart + L" of " + m_atlasFolder + L" cannot be had: " + problem);
    std::wstring infoPath;
    TileCacheFileUtil::GetAtlasInfoFile(infoPath, folder, m_atlasFolder);
    const std::wstring atlasDir = File::AbsoluteDir(infoPath);

    std::shared_ptr<AtlasInfo> info = AtlasInfo::LoadAtlasInfo(infoPath);
    if (!info) {
        // The last search folder first, as the resolver looks names up.
        std::vector<std::wstring> folders;
        const std::vector<std::wstring>& roots = m_resolver.paths();
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            folders.push_back(File::ConcatPaths(*root, folder));
        info = AtlasInfo::ProcessTextureFolders(IDataArray<const std::wstring>(folders.data(), folders.size()),
                                                atlasDir, 256, 5);
        if (!info)
            m_replacements[texturePath] = AtlasInfo::TextureReplacement();
    }

    if (info) {
        // Atlas files are handed out relative to the atlas folder.
        const std::wstring base = File::AbsoluteFilePath(m_atlasFolder);
        for (const auto& entry : info->texName2TextureReplacement) {
            AtlasInfo::TextureReplacement replacement;
            if (isBareFileName(entry.second.atlasFile)) {
                replacement.atlasFile =
                    File::RelativeFilePath(base, File::ConcatPaths(atlasDir, entry.second.atlasFile));
                replacement.texCoordScale = entry.second.texCoordScale;
                replacement.texCoordOffset = entry.second.texCoordOffset;
            }
            m_replacements[folder + entry.first] = replacement;
        }
    }

    found = m_replacements.find(texturePath);
    if (found == m_replacements.end()) {
        m_replacements[texturePath] = AtlasInfo::TextureReplacement();
        return false;
    }
    return answer(found->second, atlasFile, scale, offset);
}

bool AtlasReplacer::getAtlasEffect(EffectDefinition& atlasEffect, TriangleMesh& mesh, const EffectDefinition& effect)
{
    if (mesh.texCoords[0].empty() || effect.textures.empty())
        return false;
    const EffectDefinition::Texture& texture = effect.textures.front();
    if (texture.fileName.empty() || texture.image)
        return false;

    std::wstring atlasFile;
    Vec<2, float> scale(1.0f, 1.0f);
    Vec<2, float> offset(0.0f, 0.0f);
    // A copy: atlasEffect may be the effect itself.
    const std::wstring fileName = texture.fileName;
    if (!getTextureAtlas(fileName, atlasFile, scale, offset))
        return false;

    EffectDefinitionUtil::GetSimpleTextureEffect(atlasEffect, atlasFile, Color4B(255, 255, 255, 255),
                                                 Color4B(207, 207, 207, 255));
    const double sx = scale.x, sy = scale.y, ox = offset.x, oy = offset.y;
    for (Vec<2, double>& uv : mesh.texCoords[0]) {
        uv.x = sx * uv.x + ox;
        uv.y = sy * uv.y + oy;
    }
    return true;
}

} // namespace zyl
