#include "ImportService.h"

#include "CoreCityModel.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "IDataProvider.h"
#include "ImportKinds.h"
#include "VexaDataImportConfig.h"

#include "CityDatabase.h"
#include "DbVersions.h"
#include "Enumerators.h"
#include "File.h"
#include "GitInterface.h"
#include "Log.h"
#include "ModelFile.h"
#include "LogCollector.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"
#include "StringUtils.h"

#include "GdalSources.h"
#include "VexaGdal.h"
#include "VexaConnectionString.h"

#include <algorithm>
#include <utility>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>
#include <filesystem>
#include <map>
#include <set>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zyl {
namespace api {

namespace {

namespace fs = std::filesystem;

// The extension of a zip file, whose source the providers that read zip
// files open inside it.
constexpr wchar_t ZipExtension[] = L".zip";

// The kind of the configuration among the core application's kinds.
std::shared_ptr<const ImportKind> KindOf(const DataImportConfig& config)
{
    const ImportKinds* kinds = ImportKinds::OfApplication();
    return kinds ? kinds->Of(config) : nullptr;
}

// The model's feature classes for a message about the class of an import:
// " (its classes: Barriers, Buildings, ...)".
std::wstring ClassList(const Database& db)
{
    const std::wstring names = VexaDataImportConfig::FeatureClassNames(db);
    return names.empty() ? std::wstring(L" (it has none)") : L" (its classes: " + names + L")";
}

// Data farther than this (metres) from the model's extent gets a warning.
constexpr double kFarAway = 100000.0;
// At most this many of the providers' messages make the cause of a failure:
// the first says most, and the later ones differ with the providers asked.
constexpr size_t kCauses = 1;

// Paths go to the file system as UTF-8: a path made from wide text would be
// converted in the "C" locale, which holds no letters beyond ASCII.
fs::path Native(const std::wstring& path)
{
    return fs::path(W2A_SLOW(path));
}

std::wstring Absolute(const std::wstring& path)
{
    std::error_code ec;
    const fs::path full = fs::absolute(Native(path), ec);
    return ec ? path : A2W_SLOW(full.lexically_normal().string());
}

std::wstring NothingToImport(const std::wstring& file, const std::wstring& cause)
{
    return L"nothing to import from " + file + L" (unknown kind of file, or no data in it)" +
           (cause.empty() ? std::wstring() : L": " + cause);
}

using ConfigSink =
    EnumerateIntoPushBackContainer<std::shared_ptr<DataImportConfig>, std::vector<std::shared_ptr<DataImportConfig>>>;

// Runs a provider's call; an exception out of it is one more cause.
template <typename Call>
void Guarded(const IDataProvider& provider, const std::wstring& what, Call call)
{
    try {
        call();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The provider " << (provider.getName() ? provider.getName() : L"") << L" failed on " << what
                                       << L": " << A2W_SLOW(e.what()));
    } catch (...) {
        ZYL_LOG_ERROR(L"The provider " << (provider.getName() ? provider.getName() : L"") << L" failed on " << what);
    }
}

// The name the window's entries show, and the one scripts use.
std::wstring ProviderName(const IDataProvider& p)
{
    const std::wstring name = p.getName() ? p.getName() : L"";
    const std::wstring shown = p.getFriendlyName() ? p.getFriendlyName() : L"";
    return shown.empty() || shown == name ? name : shown + L" (" + name + L")";
}

// The newest version of the model (empty when it keeps none).
std::wstring NewestVersion(const CoreCityModel& model)
{
    std::shared_ptr<DbVersions> versions = model.Db() ? model.Db()->Versions() : nullptr;
    std::wstring id;
    if (versions && versions->RawGit())
        versions->RawGit()->HeadCommit(id);
    return id;
}

// The stored configuration that reads the same source (kind, connection,
// source layer) into the same class; empty when none does.
std::shared_ptr<DataImportConfig> StoredTwin(const CoreCityModel& model, const DataImportConfig& fresh)
{
    std::vector<std::shared_ptr<DataImportConfig>> stored;
    ConfigSink sink(stored);
    model.getDataImportConfigs(sink);
    for (const std::shared_ptr<DataImportConfig>& c : stored)
        if (c && c->m_id > 0 && std::wstring(c->providerGuid()) == fresh.providerGuid() &&
            c->m_connectionString == fresh.m_connectionString && c->m_targetClassName == fresh.m_targetClassName &&
            c->sourceLayer() == fresh.sourceLayer())
            return c;
    return nullptr;
}

// The distance in metres between two boxes of the model's system (0 when
// they meet).
double BoxDistance(const BBox<2, double>& a, const BBox<2, double>& b, double metresPerUnit)
{
    const double dx = std::max({0.0, a.min.x - b.max.x, b.min.x - a.max.x});
    const double dy = std::max({0.0, a.min.y - b.max.y, b.min.y - a.max.y});
    return std::hypot(dx, dy) * metresPerUnit;
}

// The source files of a file-based configuration, in its order.
std::vector<std::wstring> SourceFiles(const DataImportConfig& config)
{
    struct Texts : IEnumerate<const wchar_t*> {
        std::vector<std::wstring> paths;
        bool operator()(const wchar_t* const& text) override
        {
            paths.emplace_back(text ? text : L"");
            return true;
        }
    } texts;
    if (config.isFileBased())
        config.getSourceFiles(texts);
    return texts.paths;
}

std::wstring FirstSourceFile(const DataImportConfig& config)
{
    const std::vector<std::wstring> files = SourceFiles(config);
    return files.empty() ? std::wstring() : files.front();
}

// Why a source got no coordinate system the model can use, as GDAL reads
// the source: it has none, the engine cannot make the one it has, or
// coordinates cannot be carried from it into the model's.
std::wstring CoordSysProblem(const DataImportConfig& config, const std::wstring& label)
{
    const std::wstring file = FirstSourceFile(config);
    const vexa::SourceSpatialRef found =
        file.empty() ? vexa::SourceSpatialRef() : vexa::ReadSourceSpatialRef(file, config.sourceLayer());
    if (found.opened && found.wkt.empty() && File::GetExtensionName(file, true) == L".shp") {
        // A ".prj" file beside it that GDAL reads no system from: saying the
        // source has none would send the user looking for a file that is
        // there.
        for (const wchar_t* extension : {L".prj", L".PRJ"}) {
            const std::wstring prj = File::ReplaceExtensionName(file, extension);
            if (File::Exists(prj))
                return L"the source " + label +
                       L" has a \".prj\" file that holds no coordinate system GDAL can read (" + prj +
                       L"): mend or replace it (\"ogr2ogr -a_srs\" writes one) and import it again";
        }
    }
    if (found.opened && found.wkt.empty())
        return L"the source " + label +
               L" has no coordinate system: give it one (a \".prj\" file beside a shapefile, or "
               L"\"gdal_edit.py -a_srs\" / \"ogr2ogr -a_srs\") and import it again";
    std::wstring reason;
    if (found.wkt.empty() || !SRSCoordSys::Create(found.wkt, &reason))
        return L"the coordinate system of the source " + label + L" is unknown" +
               (found.name.empty() ? std::wstring() : L" (\"" + found.name + L"\")") +
               (reason.empty() ? std::wstring() : L": " + reason);
    const Database* db = config.db();
    const std::shared_ptr<SRSCoordSys> modelSystem = db ? db->GetCoordinateSystem() : nullptr;
    return L"the coordinate system of the source " + label + L" is unknown (\"" + found.name +
           L"\"): coordinates cannot be carried from it into the model's" +
           (modelSystem ? L" (" + modelSystem->GetCode() + L")" : std::wstring());
}

// Names unique among the sources of one result: a file's name, or its whole
// path where two files of the result share the name.
void NameByFile(std::vector<ImportService::Source>& sources, const std::vector<std::wstring>& files)
{
    std::map<std::wstring, int> counts;
    for (const std::wstring& file : files)
        ++counts[File::FileName(file)];
    for (size_t i = 0; i < sources.size(); ++i)
        sources[i].name = counts[File::FileName(files[i])] > 1 ? files[i] : File::FileName(files[i]);
}

} // namespace

std::vector<std::shared_ptr<DataImportConfig>> ImportService::Connected::configs() const
{
    std::vector<ConfigPtr> all;
    for (const Source& source : sources)
        all.insert(all.end(), source.configs.begin(), source.configs.end());
    return all;
}

ImportService::ImportService(const DataProviderRegistry& registry) : m_registry(registry) {}

std::vector<ImportService::ProviderPtr> ImportService::providersFor(const std::wstring& path) const
{
    std::vector<ProviderPtr> providers;
    EnumerateIntoPushBackContainer<ProviderPtr, std::vector<ProviderPtr>> sink(providers);
    // A zip file is read by the providers of the source it holds; they are
    // given the zip's own path, which their connection opens inside. They
    // are chosen by the path GDAL opens for it inside the zip, which a
    // provider that looks into the file can open (the raster provider's);
    // by the member's name where that path is a folder of shapefiles.
    std::wstring kind = path;
    const std::string narrow = W2A_SLOW(path);
    if (vexa::IsZipFile(narrow)) {
        const vexa::ZipSource inside = vexa::ZipSourceOf(narrow);
        if (inside.member.empty())
            return providers;
        const bool names =
            inside.path.size() > inside.member.size() &&
            inside.path.compare(inside.path.size() - inside.member.size(), std::string::npos, inside.member) == 0;
        kind = A2W_SLOW(names ? inside.path : inside.member);
    }
    m_registry.ProvidersFor(kind.c_str(), sink);
    return providers;
}

std::vector<ImportService::ProviderPtr> ImportService::providersForExtension(const std::wstring& extension) const
{
    std::vector<ProviderPtr> providers;
    EnumerateIntoPushBackContainer<ProviderPtr, std::vector<ProviderPtr>> sink(providers);
    if (StringUtils::ToLowerCase(extension) != ZipExtension) {
        m_registry.Enumerate(extension.c_str(), sink);
        return providers;
    }
    m_registry.Enumerate(IDataProvider::FileType, sink);
    providers.erase(std::remove_if(providers.begin(), providers.end(),
                                   [](const ProviderPtr& provider) { return !provider->readsZipFiles(); }),
                    providers.end());
    std::stable_sort(providers.begin(), providers.end(),
                     [](const ProviderPtr& a, const ProviderPtr& b) { return a->getPriority() < b->getPriority(); });
    return providers;
}

std::wstring ImportService::zipProblem(const std::wstring& zip, const ProviderPtr& provider) const
{
    const vexa::ZipSource inside = vexa::ZipSourceOf(W2A_SLOW(zip));
    if (!inside.problem.empty())
        return L"cannot import " + zip + L": " + A2W_SLOW(inside.problem);
    const std::wstring member = A2W_SLOW(inside.member);
    const std::vector<ProviderPtr> readers = providersFor(zip);
    if (readers.empty())
        return L"cannot import " + zip + L": it holds " + member + L", a kind of file no provider reads";
    if (!provider || std::find(readers.begin(), readers.end(), provider) != readers.end())
        return std::wstring();
    // A provider chosen for the zip before it was looked into (a script's
    // first provider of ".zip", an entry of Add File) that does not read
    // what it holds: say which one does.
    return L"cannot import " + zip + L" through " + ProviderName(*provider) + L": it holds " +
           (inside.raster ? L"the raster " : L"") + member + L", which " + ProviderName(*readers.front()) + L" reads";
}

std::vector<std::wstring> ImportService::extensionsOf(const IDataProvider& provider)
{
    std::vector<std::wstring> extensions;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(extensions);
    provider.getExtensions(collect);
    if (provider.readsZipFiles() && std::find(extensions.begin(), extensions.end(), ZipExtension) == extensions.end())
        extensions.emplace_back(ZipExtension);
    return extensions;
}

std::wstring ImportService::fileProblem(const std::wstring& path)
{
    std::error_code ec;
    if (!fs::exists(Native(path), ec))
        return L"no such file: " + path;
    const std::string narrow = W2A_SLOW(path);
    // Reading a FIFO or a device would wait for ever, or act on it.
    std::string kind;
    if (ModelFile::LookFileOrFolder(narrow, &kind) == ModelFile::Status::NotRegular)
        return L"the source " + path + L" " + A2W_SLOW(kind);
    if (::faccessat(AT_FDCWD, narrow.c_str(), R_OK, AT_EACCESS) == 0)
        return std::wstring();
    const int error = errno;
    std::wstring owner;
    struct stat st {};
    if (::stat(narrow.c_str(), &st) == 0) {
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        const std::string name = ::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found
                                     ? std::string(found->pw_name)
                                     : std::to_string(st.st_uid);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        owner = L" (it belongs to " + A2W_SLOW(name) + L", mode " + A2W_SLOW(mode) + L")";
    }
    const std::wstring why =
        error == EACCES || error == EPERM ? std::wstring(L"permission denied") : A2W_SLOW(std::strerror(error));
    return why + L": the source " + path + L" cannot be read by this user" + owner;
}

std::wstring ImportService::findTargetClass(const Database& db, const std::wstring& name, std::wstring* error)
{
    const std::wstring found = VexaDataImportConfig::FindFeatureClass(db, name);
    if (found.empty() && error)
        *error = L"the model has no feature class \"" + name + L"\"" + ClassList(db);
    return found;
}

void ImportService::prepare(DataImportConfig& config, const ImportOptions& options) const
{
    if (!options.targetClass.empty() && config.db())
        config.m_targetClassName = findTargetClass(*config.db(), options.targetClass, nullptr);
    if (const std::shared_ptr<const ImportKind> kind = KindOf(config))
        kind->prepare(config, options);
}

ImportService::Connected ImportService::connect(CoreCityModel& model, const std::vector<std::wstring>& files,
                                                const ProviderPtr& provider, const ImportOptions& options) const
{
    Connected result;
    std::vector<std::wstring> readable;
    for (const std::wstring& given : files) {
        const std::wstring file = Absolute(given);
        std::wstring problem = fileProblem(file);
        if (problem.empty() && vexa::IsZipFile(W2A_SLOW(file)))
            problem = zipProblem(file, provider);
        if (problem.empty())
            readable.push_back(file);
        else
            result.errors.push_back(problem);
    }

    // Each file with the providers to ask; the files of a provider that
    // connects them together go to it in one call, in the place of the
    // first of them.
    std::vector<std::vector<ProviderPtr>> askFor;
    for (const std::wstring& file : readable)
        askFor.push_back(provider ? std::vector<ProviderPtr>{provider} : providersFor(file));
    std::vector<Source> single;
    std::vector<std::wstring> singleFiles;
    std::set<size_t> grouped;
    std::vector<Source> groups;
    // The place of each source among the files: its file's, or the first
    // member's of a group.
    std::vector<size_t> singleAt, groupAt;
    for (size_t i = 0; i < readable.size(); ++i) {
        if (grouped.count(i))
            continue;
        const std::wstring& file = readable[i];
        const std::vector<ProviderPtr>& providers = askFor[i];
        if (!providers.empty() && providers.front()->connectsFilesTogether()) {
            const ProviderPtr together = providers.front();
            std::vector<std::wstring> members;
            for (size_t j = i; j < readable.size(); ++j)
                if (!askFor[j].empty() && askFor[j].front() == together) {
                    members.push_back(readable[j]);
                    grouped.insert(j);
                }
            std::vector<ConfigPtr> made;
            ConfigSink sink(made);
            FailureCauses causes(kCauses);
            Guarded(*together, members.front(), [&] {
                together->filesConnect(&model, sink, IDataArray<const std::wstring>(members.data(), members.size()));
            });
            // A file that no configuration reads gave nothing.
            std::set<std::wstring> used;
            for (const ConfigPtr& config : made)
                for (const std::wstring& path : SourceFiles(*config))
                    used.insert(path);
            const std::wstring cause = causes.text();
            for (const std::wstring& member : members)
                if (!used.count(member))
                    result.errors.push_back(NothingToImport(member, cause));
            for (const ConfigPtr& config : made) {
                groups.push_back(Source{config->m_name, {config}});
                groupAt.push_back(i);
            }
            continue;
        }
        std::vector<ConfigPtr> made;
        FailureCauses causes(kCauses);
        std::wstring refused;
        for (const ProviderPtr& candidate : providers) {
            ConfigSink sink(made);
            Guarded(*candidate, file, [&] { candidate->fileConnect(&model, sink, file.c_str()); });
            if (!made.empty())
                break;
            // The provider whose file it is says why it gives nothing.
            if (candidate->claimsFile(file.c_str())) {
                refused = candidate->fileProblem(file.c_str());
                break;
            }
        }
        if (made.empty()) {
            // A provider chosen by the file's extension (a script's, an entry
            // of Add File) where another reads what the file holds first (a
            // raster VRT): say which one does.
            const std::vector<ProviderPtr> readers = provider ? providersFor(file) : std::vector<ProviderPtr>();
            if (refused.empty() && !readers.empty() && readers.front() != provider &&
                readers.front()->probe(file.c_str()) > provider->probe(file.c_str()))
                result.errors.push_back(L"cannot import " + file + L" through " + ProviderName(*provider) + L": " +
                                        ProviderName(*readers.front()) + L" reads it");
            else
                result.errors.push_back(refused.empty() ? NothingToImport(file, causes.text())
                                                        : L"cannot import " + file + L": " + refused);
            continue;
        }
        single.push_back(Source{std::wstring(), made});
        singleFiles.push_back(file);
        singleAt.push_back(i);
    }
    NameByFile(single, singleFiles);
    // Group names stay unique: a second mosaic of the same name is numbered.
    std::set<std::wstring> taken;
    for (const Source& source : single)
        taken.insert(source.name);
    for (Source& group : groups) {
        std::wstring name = group.name;
        for (int n = 2; taken.count(name); ++n)
            name = group.name + L" (" + std::to_wstring(n) + L")";
        group.name = name;
        taken.insert(name);
    }
    // In the order of the files, so that a front end that imports what it
    // was given (plenvia-city) imports it in the order it was given.
    std::vector<std::pair<size_t, Source>> placed;
    for (size_t k = 0; k < single.size(); ++k)
        placed.emplace_back(singleAt[k], std::move(single[k]));
    for (size_t k = 0; k < groups.size(); ++k)
        placed.emplace_back(groupAt[k], std::move(groups[k]));
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : placed)
        result.sources.push_back(std::move(entry.second));
    for (Source& source : result.sources) {
        for (const ConfigPtr& config : source.configs)
            prepare(*config, options);
        result.needsChoice = result.needsChoice || source.configs.size() > 1;
    }
    // Files connected together that made several configurations are
    // offered for the choice too.
    result.needsChoice = result.needsChoice || groups.size() > 1;
    return result;
}

std::wstring ImportService::countsText(const Outcome& outcome)
{
    const auto n = [](uint64_t count) { return std::to_wstring(count); };
    const uint64_t compared = outcome.updated + outcome.unchangedFeatures + outcome.removed;
    if (compared == 0)
        return n(outcome.inserted) + L" inserted";
    std::wstring text = n(compared) + L" compared, " + n(outcome.updated + outcome.removed) + L" changed";
    if (outcome.updated + outcome.removed > 0)
        text += L" (" + n(outcome.updated) + L" updated, " + n(outcome.removed) + L" removed)";
    if (outcome.inserted > 0)
        text += L", " + n(outcome.inserted) + L" inserted";
    return text;
}

std::wstring ImportService::label(const DataImportConfig& config)
{
    const std::wstring file = FirstSourceFile(config);
    const std::wstring& name = config.m_name;
    if (!file.empty()) {
        const bool named = !name.empty() && name != File::FileName(file) && name != File::BaseName(file);
        return named ? file + L" (" + name + L")" : file;
    }
    const std::wstring connection = VexaConnectionString::Mask(config.m_connectionString.c_str());
    return name.empty() ? connection : name + L" (" + connection + L")";
}

std::wstring ImportService::problem(const DataImportConfig& config) const
{
    const std::wstring source = label(config);
    for (const std::wstring& path : SourceFiles(config)) {
        const std::wstring problem = fileProblem(path);
        if (!problem.empty())
            return problem;
    }
    const Database* db = config.db();
    if (config.m_targetClassName.empty())
        return L"no feature class of the model" + (db ? ClassList(*db) : std::wstring()) + L" fits " + source +
               L": name one";
    if (db && db->GetClassID(config.m_targetClassName) < 0)
        return L"the model has no feature class \"" + config.m_targetClassName + L"\"" + ClassList(*db) + L" for " +
               source;
    const std::shared_ptr<const ImportKind> kind = KindOf(config);
    if ((!kind || kind->readsSourceSystem()) && !config.srcCS())
        return CoordSysProblem(config, source);
    if (kind) {
        const std::wstring own = kind->problem(config, source);
        if (!own.empty())
            return own;
    }
    if (!config.isComplete()) {
        // A class of the model that this kind of source does not go into (a
        // raster named for buildings): say which ones it does.
        std::vector<std::wstring> classes;
        EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> into(classes);
        config.potentialTargetClasses(into);
        if (std::find(classes.begin(), classes.end(), config.m_targetClassName) == classes.end()) {
            std::wstring names;
            for (const std::wstring& name : classes)
                names += (names.empty() ? L"" : L", ") + name;
            return source + L" cannot be imported into " + config.m_targetClassName +
                   (names.empty() ? L": no feature class of the model takes it"
                                  : L": it goes into " + names + L"; name one");
        }
        return L"the import of " + source + L" is not complete (source or target missing)";
    }
    return std::wstring();
}

ImportService::Outcome ImportService::run(DataImportConfig& config) const
{
    Outcome outcome;
    const std::wstring source = label(config);
    outcome.error = problem(config);
    if (!outcome.error.empty())
        return outcome;
    const CoreCityModel* model = config.cityModel();
    // A source never stored that a stored one already reads into the class
    // (a file connected again) is that source: its features are updated in
    // place, not imported a second time. The settings are this run's.
    if (config.m_id < 1 && model)
        if (const std::shared_ptr<DataImportConfig> twin = StoredTwin(*model, config)) {
            config.m_id = twin->m_id;
            config.m_guid = twin->m_guid;
            config.m_dateOfImport = twin->m_dateOfImport;
        }
    const std::wstring versionBefore = model ? NewestVersion(*model) : std::wstring();
    const bool hadExtent = model && model->hasUserExtent();
    const BBox<2, double> extentBefore = hadExtent ? model->getExtent(false) : BBox<2, double>();
    const auto start = std::chrono::steady_clock::now();
    {
        FailureCauses causes(kCauses);
        // The warnings of the run, which a script or the window would else
        // find in the log only.
        LogCollector said(LogLevel::Warn);
        try {
            outcome.ok = config.import(&outcome.affected, &outcome.inserted, &outcome.updated, &outcome.removed,
                                       &outcome.unchangedFeatures);
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"The import of " << source << L" failed: " << A2W_SLOW(e.what()));
            outcome.ok = false;
        }
        if (!outcome.ok) {
            const std::wstring cause = causes.text();
            outcome.error = L"the import of " + source + L" failed" + (cause.empty() ? L"" : L" (" + cause + L")") +
                            L"; the model is unchanged";
        } else if (config.versionMissing()) {
            // Stored, but no version says so yet: a failure the user must
            // hear of, though the model holds the features.
            const std::wstring cause = causes.text();
            outcome.ok = false;
            outcome.stored = true;
            outcome.error = L"the features of " + source + L" are stored in the model (" + countsText(outcome) +
                            L"), but their version could not be made" + (cause.empty() ? L"" : L" (" + cause + L")") +
                            L"; it is made before the next import into the model, or when the model is opened next";
        }
        if (outcome.ok) {
            for (const LogCollector::Line& line : said.lines())
                if (line.level == LogLevel::Warn &&
                    std::find(outcome.warnings.begin(), outcome.warnings.end(), line.message) == outcome.warnings.end())
                    outcome.warnings.push_back(line.message);
            outcome.logged = outcome.warnings.size();
        }
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.ok)
        return outcome;
    // Data far from what the model held is most often in another system
    // than its file says: the model's extent now spans both.
    if (hadExtent && !outcome.affected.isEmpty()) {
        const std::shared_ptr<SRSCoordSys> system = config.db() ? config.db()->GetCoordinateSystem() : nullptr;
        const double metres = BoxDistance(extentBefore, outcome.affected, system ? system->GetUnitScale() : 1.0);
        if (metres > kFarAway) {
            wchar_t far[64];
            std::swprintf(far, sizeof far / sizeof far[0], L"%.0f", metres / 1000.0);
            outcome.warnings.push_back(L"the data of " + source + L" lies " + far +
                                       L" km outside the model's extent; the extent now reaches over it (is the "
                                       L"source's coordinate system right?)");
        }
    }
    outcome.unchanged = !versionBefore.empty() && model && NewestVersion(*model) == versionBefore;
    return outcome;
}

} // namespace api
} // namespace zyl
