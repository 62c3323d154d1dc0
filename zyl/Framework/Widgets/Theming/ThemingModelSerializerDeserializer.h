#pragma once

#include "pvframework_export.h"

#include "IEnumerate.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class ModelCity;
class ThemingItem;
class Themings;

// The theme file "Thematics.xml" in the model's data folder, and the files
// themes are exported to and imported from, read and written in this one
// place:
//
//   <Thematics version="1.0">
//     <Theme name="..." active="true|false" paletteType="0..3" priority="1..n">
//       <ClassName>..</ClassName>
//       [<Subset name=".." expression=".." idpath="/3/1"/>]
//       <PropertyName>..</PropertyName> <Type>0..5</Type>
//       <NumberOfRules>n</NumberOfRules> <Transparency>0..100</Transparency>
//       <ColorPalette><Color>..</Color>...</ColorPalette>      user palette
//       or <StartColor>..</StartColor> <EndColor>..</EndColor>   the others
//
// Colours are decimal 0xAARRGGBB numbers. The reader refuses a document
// with a document type declaration, external entities or deeper nesting
// than 256 elements as a whole. A "Theme" entry that cannot be read (an
// item missing, a user palette of the wrong size, more rules than
// MaxNumberOfRules, a class or property the model lacks, an unknown
// classification) is logged at WARN and skipped; the entries after it are
// still read, and the reader answers false so that an import can refuse the
// file. The writer replaces the file only with a complete one. GUI thread.
class PVFRAMEWORK_EXPORT ThemingModelSerializerDeserializer {
public:
    using ThemePtr = std::shared_ptr<ThemingItem>;

    ThemingModelSerializerDeserializer() = delete;

    static const char* const FileName;
    // The most rules (buckets) an entry may ask for: one colour per bucket
    // is made as the entry is read.
    static const uint32_t MaxNumberOfRules;

    // "<data folder>Thematics.xml" (the data folder ends in a separator).
    static QString filePath(const ModelCity& city);

    // Writes the themes with the listed ids (every theme for an empty list)
    // to path; false (and a WARN line) when the file could not be written,
    // the old file is then as it was.
    static bool serialize(std::shared_ptr<Themings> themings, std::vector<int64_t> ids, const std::wstring& path);
    // Writes every theme to the model's own theme file.
    static bool serializeToModelFolder(std::shared_ptr<Themings> themings, std::shared_ptr<ModelCity> city);

    // Reads the file at path: each theme read is added to the collection
    // and handed to the sink. With importing, priorities continue after the
    // highest the collection held before; otherwise they are the file's.
    // False when the file is missing, not a theme document, or when entries
    // were skipped (skipped, when given, gets their number).
    static bool deserialize(std::shared_ptr<Themings> themings, std::shared_ptr<ModelCity> city,
                            const std::wstring& path, bool importing, IEnumerate<ThemePtr>& sink,
                            int* skipped = nullptr);
    static bool deserializeFromModelFolder(std::shared_ptr<Themings> themings, std::shared_ptr<ModelCity> city,
                                           IEnumerate<ThemePtr>& sink, int* skipped = nullptr);
};

} // namespace zyl
