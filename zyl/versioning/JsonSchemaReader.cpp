#include "JsonSchemaReader.h"

#include "DatabaseDef.h"
#include "JsonText.h"
#include "Log.h"
#include "SchemaDeserializer.h"

namespace zyl {

bool DeserializeSchema(vexa::DatabaseDef* target, FILE* stream)
{
    if (!stream)
        return false;
    // Read into a definition of its own: the database object may close
    // before the text turns out broken (bytes after it), and the target
    // must then stay as it was.
    vexa::DatabaseDef read;
    SchemaDeserializer reader(&read);
    if (ParseJsonStream(stream, &reader) != 0 || !reader.Completed()) {
        ZYL_LOG_ERROR(L"Schema parsing failed. Aborting.");
        return false;
    }
    if (target)
        target->CopyFrom(read);
    return true;
}

} // namespace zyl
