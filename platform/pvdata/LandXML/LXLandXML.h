#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LXAlignment.h"
#include "LXParcel.h"
#include "LXPipeNetwork.h"
#include "LXSurface.h"
#include "LXUnits.h"

namespace LX {

// A named coordinate geometry point (CgPoint in CgPoints), which points of
// coordinate geometry may reference by name (pntRef).
class PVDATA_EXPORT CgPoint : public Point {
public:
    const wchar_t* elementName() const override;
};

// A whole LandXML document: what LandXMLParser keeps of the file, in
// document order (every Surfaces, Alignments, Roadways, Parcels, CgPoints and
// PipeNetworks element adds to the lists here).
class PVDATA_EXPORT LandXML : public Object {
public:
    LandXML();
    ~LandXML() override;
    const wchar_t* elementName() const override;

    std::wstring version;
    std::wstring date;
    std::wstring time;
    // The document's Units; metric defaults when the file has none.
    Units units;
    bool hasUnits = false;
    // Null when the file names no coordinate system.
    std::unique_ptr<CoordinateSystem> coordinateSystem;

    std::vector<std::unique_ptr<CgPoint>> cgPoints;
    std::vector<std::unique_ptr<Surface>> surfaces;
    std::vector<std::unique_ptr<Alignment>> alignments;
    std::vector<std::unique_ptr<Roadway>> roadways;
    // The top-level parcels (nested parcels are inside them).
    std::vector<std::unique_ptr<Parcel>> parcels;
    std::vector<std::unique_ptr<PipeNetwork>> pipeNetworks;
};

} // namespace LX
