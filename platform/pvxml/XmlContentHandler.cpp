/*
 * Supplies the handler interface's destructor; the reading itself happens in derived classes.
 */
#include "XmlContentHandler.h"

namespace XML {

XmlContentHandler::~XmlContentHandler() = default;

} // namespace XML
