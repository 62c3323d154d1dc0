// The entry of the video export's library (see VideoExportModule): the
// framework finds it by name once it has loaded the library.
#include "Widgets/Video/VideoExportController.h"
#include "Widgets/Video/VideoExportModule.h"
#include "pvvideo_export.h"

extern "C" PVVIDEO_EXPORT const zyl::VideoExportModule::Entry* pvvideo_entry()
{
    static const zyl::VideoExportModule::Entry entry{zyl::VideoExportModule::kVersion,
                                                     &zyl::VideoExportController::ExportVideo,
                                                     &zyl::VideoExportController::ExportVideoUncompressed};
    return &entry;
}
