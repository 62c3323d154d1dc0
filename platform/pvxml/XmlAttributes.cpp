/*
 * Reads a SAX2 attribute list through an untyped pointer, so that users of the header need no
 * Xerces type. Names and values are views into the list's own storage, not copies.
 */
#include "XmlAttributes.h"

#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/XMLString.hpp>

namespace XML {

namespace {

const xercesc::Attributes& Impl(const void* p)
{
    return *static_cast<const xercesc::Attributes*>(p);
}

std::u16string_view View(const XMLCh* s)
{
    // A null string, as for an index out of range, reads as empty.
    if (!s)
        return {};
    return std::u16string_view(reinterpret_cast<const char16_t*>(s), xercesc::XMLString::stringLen(s));
}

} // namespace

// The pointer casts in this layer rest on this equality.
static_assert(sizeof(XMLCh) == sizeof(char16_t), "the reader's characters are UTF-16 code units");

size_t XmlAttributes::size() const
{
    return Impl(m_attributes).getLength();
}

std::u16string_view XmlAttributes::localName(size_t index) const
{
    return View(Impl(m_attributes).getLocalName(index));
}

std::u16string_view XmlAttributes::value(size_t index) const
{
    return View(Impl(m_attributes).getValue(index));
}

// Searches in list order, so the first match wins; an empty value still gives a non-null pointer.
const char16_t* XmlAttributes::find(std::u16string_view name) const
{
    const xercesc::Attributes& attributes = Impl(m_attributes);
    const XMLSize_t n = attributes.getLength();
    for (XMLSize_t i = 0; i < n; ++i) {
        if (View(attributes.getLocalName(i)) == name)
            return reinterpret_cast<const char16_t*>(attributes.getValue(i));
    }
    return nullptr;
}

} // namespace XML
