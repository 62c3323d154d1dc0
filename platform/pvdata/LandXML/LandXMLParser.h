#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LXLandXML.h"
#include "UnitConverter.h"

namespace zyl {

class SRSCoordSys;

// Reads a LandXML file (versions 1.0 to 1.2) into the LX element records.
// The file is streamed once through the hardened XML reader: no DTD (a file
// with a DOCTYPE is refused), no external entities, nothing fetched, a depth
// cap; surfaces with millions of points are read into flat arrays, without a
// DOM. Numbers are read without the C library's locale.
//
// Elements are looked up by name: each kind (surfaces, roadways, parcels,
// pipes, structures, alignments) has names unique within the kind. A name that
// repeats an earlier element's of the same kind (pipe networks may reuse
// names) is given the suffix " (2)", " (3)", ... in the maps and lists; an
// element without a name is listed as "<kind> <n>" (n counting from 1 in
// document order), e.g. "Surface 1".
//
// One parser belongs to one thread; the document it returns may be read from
// any thread while the parser lives.
class PVDATA_EXPORT LandXMLParser {
public:
    using Filter = LX::Filter;

    template <typename T>
    using ElementMap = std::map<std::wstring, const T*>;

    LandXMLParser();
    ~LandXMLParser();
    LandXMLParser(const LandXMLParser&) = delete;
    LandXMLParser& operator=(const LandXMLParser&) = delete;

    // Whether the file can be read and its root element is LandXML (reads
    // only up to the root element).
    bool isLandXMLFileValid(const std::wstring& path);
    // Whether the file (one that can be opened) means to be LandXML,
    // whether or not it reads: its
    // first 4 KiB name a LandXML element ("<LandXML", or with a namespace
    // prefix), or its extension is ".landxml". Such a file refused by the
    // reader is refused as LandXML, with the reader's reason.
    static bool ClaimsFile(const std::wstring& path);
    // Reads the whole file; false (and lastError) when it is not a LandXML
    // document, is refused or broken. Replaces any earlier document.
    bool loadLandXMLFile(const std::wstring& path);
    // The same from memory (tests, embedded documents).
    bool loadLandXMLData(const char* data, size_t size);
    // Why the last load or check failed: "The LandXML document couldn't be
    // parsed." followed by the reason; empty after a success.
    const std::wstring& lastError() const { return m_lastError; }

    // The document; null until a load succeeded.
    const LX::LandXML* getLandXMLContent() const { return m_document.get(); }

    // Length unit of the document (coordinates, elevations, stations) and
    // the unit of pipe and structure sizes. Metres and millimetres when no
    // document is loaded.
    Unit getSourceUnits() const;
    Unit getSourceDiameterUnits() const;

    // The system the file's CoordinateSystem names (EPSG code, WKT, or an
    // engine code in its name), empty when it names none or none can be made.
    std::shared_ptr<SRSCoordSys> getCoordinateSystem() const;

    // The names of the elements of each kind whose state passes the filter,
    // in document order (appended to names).
    void getTerrainSurfaceNames(std::vector<std::wstring>& names, Filter::State filter) const;
    void getRoadwayNames(std::vector<std::wstring>& names, Filter::State filter) const;
    void getParcelNames(std::vector<std::wstring>& names, Filter::State filter) const;
    void getPipeNames(std::vector<std::wstring>& names, Filter::State filter) const;
    void getStructNames(std::vector<std::wstring>& names, Filter::State filter) const;
    void getAlignmentNames(std::vector<std::wstring>& names, Filter::State filter) const;

    // Element by name, over the same names. Empty maps before a load.
    std::shared_ptr<const ElementMap<LX::Surface>> getSurfaceMap() const;
    std::shared_ptr<const ElementMap<LX::Roadway>> getRoadwayMap() const;
    // The top-level parcels; nested ones are reached through them.
    std::shared_ptr<const ElementMap<LX::Parcel>> getParcelMap() const;
    std::shared_ptr<const ElementMap<LX::Pipe>> getPipeMap() const;
    std::shared_ptr<const ElementMap<LX::Struct>> getStructMap() const;
    std::shared_ptr<const ElementMap<LX::Alignment>> getAlignmentMap() const;

private:
    struct Index;
    bool load(const std::wstring& path, const char* data, size_t size);

    std::unique_ptr<LX::LandXML> m_document;
    std::unique_ptr<Index> m_index;
    std::wstring m_lastError;
};

} // namespace zyl
