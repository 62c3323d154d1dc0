#pragma once

#include <string>

#include "pvcore_export.h"
#include "Vec.h"

namespace zyl {

// The model settings file that may accompany a 3D model file: the code of
// the coordinate system the model's coordinates are given in, and the offset
// that goes with them. The file sits next to the model, with the extension
// "pos". Format (text, UTF-8, lines end with CR LF; a reader also takes LF):
//
//   #VPV_ModelSettings_V1.0
//   SRS = XY-M
//   Offset = 512345.678, 5412345.25, 0
//
// The first line must be the header exactly. Every further line is
// key "=" value; "#" starts a comment to the end of the line, white space
// around keys and values is free, keys are case-sensitive, a later key
// replaces an earlier one, and unknown keys and lines without "=" are
// ignored. Numbers are written with 15 significant digits and read with the
// "C" locale's decimal point, whatever the process locale is.
struct PVCORE_EXPORT PosFile {
    enum Version : int {
        VersionNone = 0, // no valid file was read
        Version1_0 = 1
    };

    PosFile();
    PosFile(const PosFile& other);
    PosFile& operator=(const PosFile& other);
    ~PosFile();

    // Reads the file into settings. False, with settings.version 0 and
    // nothing else changed, when the file cannot be read, is larger than
    // 64 KiB or its first line is not the header. Values the file does not give keep their former
    // values, so callers load into a fresh PosFile.
    static bool Load(const std::wstring& path, PosFile& settings);

    // Writes the settings: the header, "SRS" when the code is not empty,
    // "Offset" when a component is not 0. The text goes to a new file in the
    // same folder that then replaces the target, so a failed write leaves the
    // former file as it was. False when anything fails.
    bool save(const std::wstring& path) const;

    Version getVersion() const { return version; }

    Vec<3, double> offset;
    std::wstring srs;
    Version version = Version1_0;
};

} // namespace zyl
