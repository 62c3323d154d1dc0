#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LXLandXML.h"
#include "XmlContentHandler.h"

namespace zyl {

// Builds the LX records of a LandXML document as the XML reader streams it.
// Elements the records have no place for are skipped with their whole
// subtree; nothing is kept of them. A number that is not one, or a root
// element other than LandXML, stops the read with an XmlContentError.
// Used by LandXMLParser only; one document per handler.
class LandXMLContentHandler : public XML::XmlContentHandler {
public:
    LandXMLContentHandler();
    ~LandXMLContentHandler() override;

    void startElement(std::u16string_view localName, const XML::XmlAttributes& attributes) override;
    void endElement(std::u16string_view localName) override;
    void characters(std::u16string_view text) override;

    // The document, once the read ended; resolves point references first.
    std::unique_ptr<LX::LandXML> takeDocument();

private:
    enum class Tag;
    struct Frame;

    void startChild(const Frame& parent, std::u16string_view name, const XML::XmlAttributes& attributes);
    void push(Tag tag, LX::Object* object, bool collectText = false);
    void endText(const Frame& frame);
    LX::Point* startPoint(std::unique_ptr<LX::Point>& slot, std::u16string_view name,
                          const XML::XmlAttributes& attributes);
    void startCoordGeom(std::unique_ptr<LX::CoordGeom>& slot, const XML::XmlAttributes& attributes);
    LX::Center* startCenter(std::unique_ptr<LX::Center>& slot, const XML::XmlAttributes& attributes);
    void resolvePointReferences();

    std::unique_ptr<LX::LandXML> m_document;
    std::vector<Frame> m_stack;
    // Text of the innermost element that has a use for it.
    std::u16string m_text;
    bool m_collect = false;
    // The point of the P element being read.
    int64_t m_pointId = 0;
    bool m_pointHasName = false;
    std::wstring m_pointName;
    bool m_faceInvisible = false;
    LX::ProfilePoint m_profilePoint;
    // Points given only by a reference to a CgPoint, resolved at the end.
    std::vector<LX::Point*> m_references;
    std::vector<LX::Chain*> m_chains;
};

} // namespace zyl
