#include "JsonSchemaReader.h"

#include "JsonText.h"
#include "Log.h"
#include "SchemaDeserializer.h"

namespace zyl {

bool DeserializeSchema(vexa::DatabaseDef* target, FILE* stream)
{
    if (!stream)
        return false;
    SchemaDeserializer reader(target);
    if (ParseJsonStream(stream, &reader) != 0 || !reader.Completed()) {
        ZYL_LOG_ERROR(L"Schema parsing failed. Aborting.");
        return false;
    }
    return true;
}

} // namespace zyl
