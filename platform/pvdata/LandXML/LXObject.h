#pragma once

// The element classes of a LandXML document (namespace LX): plain records that
// LandXMLParser fills while it streams the file. Attribute names follow the
// LandXML schema; an optional attribute that the file leaves out is an empty
// text or an empty std::optional. Every record is owned by the document
// (LX::LandXML) and lives as long as the parser that made it; after parsing
// they are only read, so any number of threads may read them at once.

#include <exception>
#include <map>
#include <optional>
#include <string>

#include "pvdata_export.h"

namespace LX {

// The error of the LandXML classes: a wide message, what() gives it as UTF-8.
class PVDATA_EXPORT Exception : public std::exception {
public:
    explicit Exception(std::wstring message);
    const wchar_t* message() const { return m_message.c_str(); }
    const char* what() const noexcept override { return m_narrow.c_str(); }

private:
    std::wstring m_message;
    std::string m_narrow;
};

// The "state" attribute that LandXML gives most elements, as bits of the state
// filter of the parser's name lists.
struct Filter {
    enum State : unsigned {
        None = 0,
        Existing = 1,
        Proposed = 2,
        Abandoned = 4,
        Destroyed = 8,
        All = 15,
    };
};

// The state of an element: the Filter bit of its "state" attribute, or None
// when the element has no (or an unknown) state; such elements pass every
// filter but None.
PVDATA_EXPORT Filter::State StateFromText(const std::wstring& text);

// A name from the file as messages show it: its first 80 characters, then
// "..." when it is longer, so a hostile name cannot flood the log.
PVDATA_EXPORT std::wstring ShownName(const std::wstring& name);
PVDATA_EXPORT bool PassesFilter(Filter::State elementState, Filter::State filter);

// Base of every element record: its attributes as written in the file (so a
// caller can read one that the record has no typed field for) and its state.
class PVDATA_EXPORT Object {
public:
    virtual ~Object();
    // The LandXML element name ("Surface", "CircPipe", ...).
    virtual const wchar_t* elementName() const = 0;

    // The attribute's text, or null when the element has none of that name.
    const std::wstring* attribute(const std::wstring& name) const;
    const std::map<std::wstring, std::wstring>& attributes() const { return m_attributes; }
    Filter::State state() const { return StateFromText(stateText()); }
    std::wstring stateText() const;

    // Filled by the parser.
    std::map<std::wstring, std::wstring> m_attributes;
};

// A LandXML point (PointType): "northing easting [elevation]" as text, or a
// reference (pntRef) to a named coordinate geometry point (CgPoint), which the
// parser resolves when the document holds it. LandXML lists northing (y)
// before easting (x).
class PVDATA_EXPORT Point : public Object {
public:
    const wchar_t* elementName() const override;

    // Coordinates in the document's order: [0] northing, [1] easting,
    // [2] elevation; count() of them were given (0 for an unresolved pntRef).
    int count() const { return m_count; }
    double coordinate(int index) const { return m_coords[index]; }
    double x() const { return m_coords[1]; }
    double y() const { return m_coords[0]; }
    // The elevation, 0 when the point has two coordinates.
    double z() const { return m_count >= 3 ? m_coords[2] : 0.0; }
    bool hasElevation() const { return m_count >= 3; }

    std::wstring name;
    std::wstring code;
    std::wstring desc;
    std::wstring pntRef;
    // The tag the point was read from ("Start", "End", "PI", ...).
    std::wstring tag = L"Point";

    // Filled by the parser.
    double m_coords[3] = {0.0, 0.0, 0.0};
    int m_count = 0;
};

// The centre point of a structure, or of a pipe that bends around it.
class PVDATA_EXPORT Center : public Point {
public:
    const wchar_t* elementName() const override;
};

} // namespace LX
