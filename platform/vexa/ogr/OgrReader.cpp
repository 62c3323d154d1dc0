#include "OgrReader.h"

namespace vexaogr {

OgrReader::~OgrReader()
{
    CloseSource();
}

}  // namespace vexaogr
