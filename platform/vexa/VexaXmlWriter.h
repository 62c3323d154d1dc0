#pragma once

#include "VexaIDisposable.h"

#include <string>
#include <vector>

class VexaIoStream;

// Writes an XML document as UTF-8 into a stream: elements, attributes and
// character data, escaped as XML needs. With the default root every element
// lies inside one "DataStore" element of the layer's namespace, which Close
// (or the last Release) ends; the document is complete only then.
class VEXA_EXPORT VexaXmlWriter : public VexaIDisposable {
public:
    enum LineFormat {
        LineFormat_None = 0,  // one line
        LineFormat_Indent = 1 // one element per line, indented by depth
    };

    // lineLength is kept for callers; lines are never wrapped (a wrap inside
    // character data would change it).
    static VexaXmlWriter* Create(VexaIoStream* stream, bool defaultRoot = true, LineFormat lineFormat = LineFormat_None,
                                 int lineLength = 0);
    static wchar_t const* DefaultRootName() { return L"DataStore"; }

    void WriteStartElement(wchar_t const* name);
    // Ends the innermost open element; throws when only the default root is open.
    void WriteEndElement();
    // Only between WriteStartElement and the element's first content.
    void WriteAttribute(wchar_t const* name, wchar_t const* value);
    void WriteCharacters(wchar_t const* text);
    // Ends every open element (the default root too); later writes throw.
    void Close();

protected:
    VexaXmlWriter() = default;
    ~VexaXmlWriter() override;

private:
    void CloseStartTag();
    void Put(std::wstring const& text);
    void NewLine();

    VexaIoStream* m_stream = nullptr;
    std::vector<std::wstring> m_open;
    bool m_startTagOpen = false;
    bool m_hasChildren = false;
    bool m_defaultRoot = true;
    bool m_closed = false;
    LineFormat m_format = LineFormat_None;
};
