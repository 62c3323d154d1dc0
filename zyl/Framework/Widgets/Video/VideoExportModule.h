#pragma once

#include <QString>

#include "pvframework_export.h"

namespace Navora {
class Sequence;
} // namespace Navora

namespace zyl {

class GrafoView;

// The video export (the exporter, its encoders and dialogs and the export
// controller) is a library of its own, libpvvideo.so beside the framework's
// library, loaded on the first export: libav* and the seventy-odd libraries
// they bring are not loaded at the start of every run for a feature that
// few runs use. The module is found in the folder of the framework's own
// library and stays loaded for the rest of the process once found.
//
// Without the module an export does nothing but say why: a critical box
// (through VideoDialogRunner; in a run without dialogs only the log) and an
// ERROR line naming the file and the loader's reason.
//
// GUI thread only; every member is static.
class PVFRAMEWORK_EXPORT VideoExportModule {
public:
    VideoExportModule() = delete;

    // What the module hands over: the export controller's two exports.
    struct Entry {
        int version; // kVersion of the build that made the module
        void (*exportVideo)(GrafoView* view, Navora::Sequence* sequence);
        bool (*exportVideoUncompressed)(GrafoView* view, Navora::Sequence* sequence, int width, int height,
                                        double frameRate, const QString& fileName);
    };
    // Raised whenever Entry changes.
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "libpvvideo.so";
    // The module's extern "C" function that answers its Entry.
    static constexpr const char* kEntryName = "pvvideo_entry";

    // The interactive export (VideoExportController::ExportVideo).
    static void ExportVideo(GrafoView* view, Navora::Sequence* sequence);
    // The export of scripts (VideoExportController::ExportVideoUncompressed);
    // false also when the module cannot be loaded.
    static bool ExportVideoUncompressed(GrafoView* view, Navora::Sequence* sequence, int width, int height,
                                        double frameRate, const QString& fileName);

    // The module's entry, loaded on the first call; null when it cannot be
    // loaded, with the reason in error (when given).
    static const Entry* Get(QString* error = nullptr);
    // Loads the module from folder: its entry, or null with the reason.
    static const Entry* Load(const QString& folder, QString* error);
    // The folder of the framework's library.
    static QString FrameworkFolder();
    // The folder Get loads from (empty: FrameworkFolder); forgets the entry
    // found so far (tests).
    static void SetFolder(const QString& folder);
};

} // namespace zyl
