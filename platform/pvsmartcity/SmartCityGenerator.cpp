/*
 * Gives every generation run one entry point and hands the work to a replaceable engine. The
 * overload taking a feature map turns it into a class list plus a selection inside a copy of the
 * settings, then calls the overload taking class ids. That one takes its own reference to the
 * engine and runs it without holding the mutex, which guards only the engine slot.
 */
#include "SmartCityGenerator.h"

#include "CityEngine.h"
#include "IModelProcessor.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"

namespace SmartCity {

namespace {

std::mutex& EngineMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The program's engine until another is installed: the whole city.
std::shared_ptr<SmartCityGenerator::Engine>& InstalledEngine()
{
    // Callers use the returned reference only while holding EngineMutex. The first call builds the
    // CityEngine with that lock held, so its constructor must not call GetEngine or SetEngine.
    static std::shared_ptr<SmartCityGenerator::Engine> engine = std::make_shared<CityEngine>();
    return engine;
}

} // namespace

SmartCityGenerator::Settings::Settings() = default;
SmartCityGenerator::Settings::Settings(const Settings&) = default;
SmartCityGenerator::Settings& SmartCityGenerator::Settings::operator=(const Settings&) = default;
SmartCityGenerator::Settings::~Settings() = default;

void SmartCityGenerator::Settings::setSrs(const std::shared_ptr<zyl::SRSCoordSys>& source,
                                          const std::shared_ptr<zyl::SRSCoordSys>& target)
{
    m_source = source;
    m_target = target;
    m_db2target = zyl::SRSTransform::Create(source, target);
    m_target2db = zyl::SRSTransform::Create(target, source);
}

bool SmartCityGenerator::Settings::selected(short classID, int64_t featureID) const
{
    if (!selection)
        return true;
    // With a selection of {3: {10, 11}}, (3, 10) passes, (3, 12) does not, and (4, 12) passes
    // because class 4 has no entry.
    const auto chosen = selection->find(classID);
    return chosen == selection->end() || chosen->second.count(featureID) > 0;
}

SmartCityGenerator::Engine::~Engine() = default;

void SmartCityGenerator::generate(IModelProcessor& processor, const Settings& settings,
                                  const zyl::BBox<2, double>& region, const wchar_t* dateText,
                                  const std::vector<short>& classIDs)
{
    // The engine is held for the whole call, so replacing it never pulls it
    // from under a running generation.
    const std::shared_ptr<Engine> engine = GetEngine();
    if (engine) {
        engine->generate(processor, settings, region, dateText, classIDs);
        return;
    }
    processor.BeginModel();
    processor.EndModel();
}

void SmartCityGenerator::generate(IModelProcessor& processor, const Settings& settings,
                                  const zyl::BBox<2, double>& region, const wchar_t* dateText,
                                  const std::map<short, std::vector<int64_t>>& featureIDs)
{
    auto selection = std::make_shared<Settings::FeatureSelection>();
    std::vector<short> classIDs;
    for (const auto& [classID, ids] : featureIDs) {
        // Indexing creates the entry even for an empty id list, so such a class admits no feature
        // instead of all of them.
        classIDs.push_back(classID);
        (*selection)[classID].insert(ids.begin(), ids.end());
    }
    // The caller's settings stay untouched; a selection they already carry is replaced, not
    // intersected.
    Settings chosen(settings);
    chosen.selection = std::move(selection);
    generate(processor, chosen, region, dateText, classIDs);
}

std::shared_ptr<SmartCityGenerator::Engine> SmartCityGenerator::SetEngine(const std::shared_ptr<Engine>& engine)
{
    std::lock_guard<std::mutex> lock(EngineMutex());
    // This reference keeps the old engine alive past the unlock, so its destructor cannot run
    // under the mutex.
    std::shared_ptr<Engine> previous = InstalledEngine();
    InstalledEngine() = engine;
    return previous;
}

std::shared_ptr<SmartCityGenerator::Engine> SmartCityGenerator::GetEngine()
{
    std::lock_guard<std::mutex> lock(EngineMutex());
    return InstalledEngine();
}

} // namespace SmartCity
