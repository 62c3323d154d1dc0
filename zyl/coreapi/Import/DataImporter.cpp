#include "DataImporter.h"

#include "DataImportConfig.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "CompositeTransform.h"
#include "DbVersions.h"
#include "File.h"
#include "GeometryBuffer.h"
#include "Log.h"
#include "Mat.h"
#include "MatrixTransform.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "VexaStringValue.h"

#include <cmath>
#include <mutex>

namespace zyl {
namespace api {

namespace {

// Serialises import runs; private to execute. Made once, never destroyed.
std::recursive_mutex& ImportLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex();
    return *lock;
}

using Mat4 = Mat<4, double>;

// Products of matrices that act on column vectors.
Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 r(0.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

Mat4 Translation(double x, double y, double z)
{
    Mat4 t;
    t[0][3] = x;
    t[1][3] = y;
    t[2][3] = z;
    return t;
}

Mat4 Scaling(double x, double y, double z)
{
    Mat4 s;
    s[0][0] = x;
    s[1][1] = y;
    s[2][2] = z;
    return s;
}

// The transform of a column-vector matrix: MatrixTransform applies row
// vectors, so it takes the transpose.
std::shared_ptr<const ITransform> MatrixOf(const Mat4& columnMatrix)
{
    Mat4 rows;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            rows[i][j] = columnMatrix[j][i];
    return std::make_shared<MatrixTransform>(rows);
}

bool Finite(double v) { return std::isfinite(v); }

} // namespace

DataImporter::DataImporter(const DataImportConfig* config)
    : m_config(config), m_matchValue(VexaStringValue::Create())
{
}

DataImporter::DataImporter(const DataImporter& other)
    : m_config(other.m_config),
      m_transform(other.m_transform),
      m_3d(other.m_3d),
      m_affectedArea(other.m_affectedArea),
      m_inserted(other.m_inserted),
      m_updated(other.m_updated),
      m_removed(other.m_removed),
      m_matchValue(other.m_matchValue),
      m_matchFilter(other.m_matchFilter)
{
    if (m_matchValue)
        m_matchValue->AddRef();
    if (m_matchFilter)
        m_matchFilter->AddRef();
}

DataImporter& DataImporter::operator=(const DataImporter& other)
{
    if (this == &other)
        return *this;
    if (other.m_matchValue)
        other.m_matchValue->AddRef();
    if (other.m_matchFilter)
        other.m_matchFilter->AddRef();
    if (m_matchValue)
        m_matchValue->Release();
    if (m_matchFilter)
        m_matchFilter->Release();
    m_config = other.m_config;
    m_transform = other.m_transform;
    m_3d = other.m_3d;
    m_affectedArea = other.m_affectedArea;
    m_inserted = other.m_inserted;
    m_updated = other.m_updated;
    m_removed = other.m_removed;
    m_matchValue = other.m_matchValue;
    m_matchFilter = other.m_matchFilter;
    return *this;
}

DataImporter::~DataImporter()
{
    if (m_matchFilter)
        m_matchFilter->Release();
    if (m_matchValue)
        m_matchValue->Release();
}

void DataImporter::setMatchFilter(VexaFilter* filter)
{
    if (m_matchFilter)
        m_matchFilter->Release();
    m_matchFilter = filter;
}

std::shared_ptr<SRSCoordSys> DataImporter::sourceCS() const { return m_config->srcCS(); }

double DataImporter::scale(double value) const
{
    const std::shared_ptr<SRSCoordSys>& cs = m_config->srcCS();
    return cs ? value * cs->GetUnitScale() : value;
}

bool DataImporter::setup()
{
    if (!m_config->isComplete())
        return false;
    if (!m_config->sourceAvailable()) {
        ZYL_LOG_ERROR(L"Failed to access source data. Aborting import.");
        return false;
    }
    auto transform = std::make_shared<CompositeTransform>();
    m_transform = transform;
    const std::shared_ptr<SRSCoordSys> src = m_config->srcCS();
    const std::shared_ptr<SRSCoordSys> pos = m_config->posCS();
    const std::shared_ptr<SRSCoordSys> model = m_config->db() ? m_config->db()->GetCoordinateSystem() : nullptr;
    const Vec<3, double>& position = m_config->m_position;
    const Vec<3, double>& offset = m_config->m_offset;
    const Vec<3, double>& scaling = m_config->m_scaling;
    m_3d = !std::isnan(position[2]) || offset[2] != 0.0;

    if (src && src->IsArbitrary()) {
        Vec<3, double> p(position[0], position[1], std::isnan(position[2]) ? 0.0 : position[2]);
        std::shared_ptr<SRSCoordSys> placement = pos;
        if (pos && pos->IsGeographic()) {
            BBox<2, double> at(Vec<2, double>(p[0], p[1]), Vec<2, double>(p[0], p[1]));
            placement = pos->GetBestFittingUTM84Projection(at);
            if (auto toUtm = SRSTransform::Create(pos, placement))
                toUtm->Transform(p);
        }
        Vec<3, double> a(0.0, 0.0, 0.0);
        if (m_config->m_anchorType != DataImportConfig::LocalOrigin) {
            const BBox<3, double> e = srcExtent();
            for (int i = 0; i < 3; ++i) {
                if (!(e.max[i] >= e.min[i]) || !Finite(e.min[i]) || !Finite(e.max[i]))
                    return false;
            }
            switch (m_config->m_anchorType) {
            case DataImportConfig::Center2D:
                a = Vec<3, double>((e.min[0] + e.max[0]) * 0.5, (e.min[1] + e.max[1]) * 0.5, e.min[2]);
                break;
            case DataImportConfig::Center3D:
                a = Vec<3, double>((e.min[0] + e.max[0]) * 0.5, (e.min[1] + e.max[1]) * 0.5,
                                   (e.min[2] + e.max[2]) * 0.5);
                break;
            case DataImportConfig::LowerLeftFront: a = e.min; break;
            default: break;
            }
        }
        const double u = src->GetUnitScale();
        const double angle = m_config->m_rotation[2] * 0.017453292519943295;
        Mat4 rz;
        if (angle != 0.0) {
            rz[0][0] = std::cos(angle);
            rz[0][1] = -std::sin(angle);
            rz[1][0] = std::sin(angle);
            rz[1][1] = std::cos(angle);
        }
        const Mat4 m = Multiply(
            Multiply(Multiply(Translation(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]), rz),
                     Scaling(u * scaling[0], u * scaling[1], u * scaling[2])),
            Translation(-a[0], -a[1], -a[2]));
        transform->add(MatrixOf(m));
        if (placement && model) {
            if (auto toModel = SRSTransform::Create(placement, model))
                transform->add(toModel);
        }
        return true;
    }
    if (scaling[2] != 1.0 || offset[0] != 0.0 || offset[1] != 0.0 || offset[2] != 0.0)
        transform->add(MatrixOf(Multiply(Scaling(1.0, 1.0, scaling[2]), Translation(offset[0], offset[1], offset[2]))));
    if (src && model) {
        if (auto toModel = SRSTransform::Create(src, model))
            transform->add(toModel);
    }
    return true;
}

bool DataImporter::execute()
{
    if (!setup())
        return false;
    std::lock_guard<std::recursive_mutex> guard(ImportLock());
    VexaPtr<VexaFilter> invalid(
        CityObject::CreateFilterByDataSourceID(InvalidMarker(), VexaComparisonOperations_EqualTo));
    VexaPtr<VexaFilter> source(
        CityObject::CreateFilterByDataSourceID(m_config->guid(), VexaComparisonOperations_EqualTo));
    CityObject features(m_config->sharedDb(), m_config->m_targetClassName);
    if (features.queryIsEmpty(source.get())) {
        setMatchFilter(nullptr);
    } else {
        m_affectedArea.grow(features.queryExtent(source.get()));
        features.clear();
        features.setDataSourceID(InvalidMarker());
        features.update(source.get());
        VexaPtr<VexaFilter> external(
            CityObject::CreateFilterByExternalID(m_matchValue, VexaComparisonOperations_EqualTo));
        setMatchFilter(VexaFilter::Combine(invalid.get(), VexaBinaryLogicalOperations_And, external.get()));
    }
    const std::wstring folder = m_config->getAbsResourcePath();
    if (!folder.empty() && File::IsDir(folder))
        File::DeleteFolder(folder, true);

    const bool result = impl();

    if (m_matchFilter) {
        CityObject sweep(m_config->sharedDb(), m_config->m_targetClassName);
        const int count = sweep.remove(invalid.get());
        if (count > 0)
            m_removed += static_cast<uint64_t>(count);
    }
    if (const Database* model = m_config->db()) {
        if (std::shared_ptr<DbVersions> versions = model->Versions())
            versions->CommitChanges(false, L"Commit imported data.");
    }
    m_affectedArea.grow(features.queryExtent(source.get()));
    return result;
}

void DataImporter::commit(CityObject& object)
{
    object.setDataSourceID(m_config->guid());
    if (m_matchFilter) {
        if (!object.hasColumn(CityObject::_ExternalID()) || object.isNull(CityObject::_ExternalID())) {
            if (object.insert(nullptr))
                ++m_inserted;
            return;
        }
        const std::wstring external = object.getExternalID();
        m_matchValue->SetString(external.c_str());
        const int n = object.update(m_matchFilter);
        if (n > 0) {
            m_updated += static_cast<uint64_t>(n);
            return;
        }
    }
    if (object.insert(nullptr))
        ++m_inserted;
}

void DataImporter::geoTransform(GeometryBuffer& geometry) const
{
    if (m_3d && !geometry.Is3D())
        geometry.To3D(0.0);
    if (m_transform)
        m_transform->Transform(geometry);
}

void DataImporter::internalResourceName(const std::wstring& name, std::wstring& relative, std::wstring& absolute)
{
    const std::wstring folder = m_config->getAbsResourcePath();
    if (!folder.empty())
        File::CheckCreateDirectory(folder);
    relative = std::wstring(m_config->getResourcePath()) + name;
    absolute = folder + name;
}

} // namespace api
} // namespace zyl
