/*
 * Implements construction, copying and destruction of a context, so that two contexts never share
 * markup geometries or materials, while both refer to the same processor.
 */
#include "SmartCityGenerationContext.h"

#include "GeometryBuffer.h"
#include "MarkupMaterials.h"

namespace SmartCity {

namespace {

// Copies own their geometries: a caller fills a record's geometry in place.
std::vector<GenerationContext::MarkupRecord> DeepCopy(const std::vector<GenerationContext::MarkupRecord>& records)
{
    // Copying the vector only shares the geometry pointers; the loop then replaces each with a
    // clone, and a record without geometry keeps its null.
    std::vector<GenerationContext::MarkupRecord> copy(records);
    for (GenerationContext::MarkupRecord& record : copy) {
        if (record.geometry)
            record.geometry = std::make_shared<zyl::GeometryBuffer>(*record.geometry);
    }
    return copy;
}

} // namespace

GenerationContext::GenerationContext() : m_materials(std::make_unique<MarkupMaterials>()) {}

// Starts with new materials instead of the other context's, so pointers into those depend on the
// other context alone.
GenerationContext::GenerationContext(const GenerationContext& other)
    : m_processor(other.m_processor)
    , m_region(other.m_region)
    , m_groundRegion(other.m_groundRegion)
    , m_settings(other.m_settings)
    , m_markups(DeepCopy(other.m_markups))
    , m_materials(std::make_unique<MarkupMaterials>())
{
}

GenerationContext& GenerationContext::operator=(const GenerationContext& other)
{
    if (this == &other)
        return *this;
    // The materials stay: a processor may still hold pointers to them.
    m_processor = other.m_processor;
    m_region = other.m_region;
    m_groundRegion = other.m_groundRegion;
    m_settings = other.m_settings;
    m_markups = DeepCopy(other.m_markups);
    return *this;
}

// Defined here, where MarkupMaterials is a complete type, as the unique_ptr needs to delete it.
GenerationContext::~GenerationContext() = default;

} // namespace SmartCity
