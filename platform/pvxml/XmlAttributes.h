#pragma once

#include <cstddef>
#include <string_view>

#include "pvxml_export.h"

namespace XML {

// The attributes of the element being started, valid only during the
// XmlContentHandler::startElement call that receives them. Names are local
// names (without prefix); values are normalised as XML says.
class PVXML_EXPORT XmlAttributes {
public:
    explicit XmlAttributes(const void* readerAttributes) : m_attributes(readerAttributes) {}

    size_t size() const;
    std::u16string_view localName(size_t index) const;
    std::u16string_view value(size_t index) const;
    // The value of the attribute with that local name; null when absent.
    const char16_t* find(std::u16string_view localName) const;

private:
    const void* m_attributes;
};

} // namespace XML
