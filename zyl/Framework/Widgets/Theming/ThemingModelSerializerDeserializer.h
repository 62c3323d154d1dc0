#pragma once

#include "pvframework_export.h"

#include "IEnumerate.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class Database;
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
// Colours are decimal 0xAARRGGBB numbers. The reader refuses as a whole a
// file that is no regular file or larger than MaxFileBytes, holds more than
// MaxNodes elements and attributes or more than MaxThemes entries, asks for
// more than MaxTotalRules rules in all its entries, is no well-formed XML, or
// has a document type declaration, external entities or deeper nesting than
// 256 elements. A "Theme" entry that cannot be read (an item missing, a
// user palette of the wrong size, more rules than MaxNumberOfRules, a class
// or property the model lacks, an unknown classification) is logged at WARN
// and skipped; the entries after it are still read, and the reader answers
// false so that an import can refuse the file. The writer replaces the file
// only with a complete one, and a link of that name is replaced, never
// followed (ModelFile::Write).
//
// read() touches no collection and may run on any thread (the theme model
// reads on Qt's pool); the other functions work on a collection: GUI thread.
class PVFRAMEWORK_EXPORT ThemingModelSerializerDeserializer {
public:
    using ThemePtr = std::shared_ptr<ThemingItem>;

    ThemingModelSerializerDeserializer() = delete;

    static const char* const FileName;
    // The most rules (buckets) an entry may ask for: one colour per bucket
    // is made as the entry is read.
    static const uint32_t MaxNumberOfRules;
    // Bounds of a whole file, far above what a user makes (20,000 themes of
    // 7 rules take some 8 MB, 320,000 elements and attributes and 140,000
    // rules), and far below what would let a file make the reader take
    // gigabytes of memory or minutes of time.
    static const int64_t MaxFileBytes;
    static const uint64_t MaxNodes;
    static const uint32_t MaxThemes;
    static const uint64_t MaxTotalRules;

    // "<data folder>Thematics.xml" (the data folder ends in a separator).
    static QString filePath(const ModelCity& city);

    // Writes the themes with the listed ids (every theme for an empty list)
    // to path; false (and a WARN line) when the file could not be written,
    // the old file is then as it was.
    static bool serialize(std::shared_ptr<Themings> themings, std::vector<int64_t> ids, const std::wstring& path);
    // Writes every theme to the model's own theme file.
    static bool serializeToModelFolder(std::shared_ptr<Themings> themings, std::shared_ptr<ModelCity> city);

    // What reading a file gave.
    struct ReadResult {
        enum class Outcome {
            Missing, // no file of that name
            Refused, // not read at all (problem says why)
            Read     // its entries were read (some may have been skipped)
        };
        Outcome outcome = Outcome::Missing;
        std::wstring problem;
        // The themes made from the entries, in file order, in no collection.
        std::vector<ThemePtr> themes;
        // The "Theme" entries of the file, and the message of each that was
        // skipped.
        int entries = 0;
        std::vector<std::wstring> skipped;
        bool whole() const { return outcome == Outcome::Read && skipped.empty(); }
    };
    // Reads the file at path into new themes over the model's database.
    // With firstPriority 0 the themes keep the file's priorities; otherwise
    // they get firstPriority, firstPriority + 1, ... in file order. Any
    // thread.
    static ReadResult read(const std::shared_ptr<Database>& database, const std::wstring& path, uint32_t firstPriority);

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
