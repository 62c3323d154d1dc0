#pragma once

#include "../VexaIConnection.h"

#include <string>
#include <vector>

typedef void* GDALDatasetH;

namespace vexaogr {

// A connection of a provider served over GDAL/OGR (read only). Connection
// strings:
//   Tesmo.SHP         DefaultFileLocation="<file or folder>"
//   Tesmo.OGR         DataSource="<anything GDAL opens as vector data>"
//   Tesmo.WFS         FeatureServer="<url>"
//   Tesmo.PostgreSQL, Tesmo.PostGIS
//                     Service="host[:port]";DataStore="db";Username=..;Password=..
//   Tesmo.MySQL       the same keys
// Every feature class is a layer: identity "FID" (or the layer's FID column),
// its fields and geometry fields. Filters are evaluated here (with the
// layer's box filter first where the filter is spatial). Passwords never
// appear in a message.
class OgrConnection : public VexaIConnection {
public:
    static OgrConnection* Create(wchar_t const* provider);

    wchar_t const* GetConnectionString() override;
    VexaConnectionState Open() override;
    void Close() override;
    VexaConnectionState GetConnectionState() override;
    VexaICommandCapabilities* GetCommandCapabilities() override;
    VexaICommand* CreateCommand(int type) override;
    VexaITransaction* BeginTransaction() override;

    // A new read-only handle on the data source (each reader has its own
    // cursor); throws with the masked connection string on failure.
    GDALDatasetH OpenDataset();
    GDALDatasetH Dataset();
    // Passwords of the connection string replaced in a GDAL message.
    std::wstring Sanitize(std::string const& message) const;

protected:
    explicit OgrConnection(wchar_t const* provider);
    ~OgrConnection() override;

private:
    // What GDAL opens, and the drivers allowed.
    void Target(std::string& target, std::vector<std::string>& drivers) const;

    GDALDatasetH m_ds = nullptr;
    std::wstring m_normalised;
};

} // namespace vexaogr
