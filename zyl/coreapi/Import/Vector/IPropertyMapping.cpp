#include "IPropertyMapping.h"

namespace zyl {
namespace api {

IPropertyMapping::~IPropertyMapping() = default;

} // namespace api
} // namespace zyl
