#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

struct CameraParameters;

// Told about every change of a rewind history: its entries, its current
// entry and browsing on its timeline.
class PVNAVORAUI_EXPORT RewindHistoryListener {
public:
    virtual ~RewindHistoryListener();
    virtual void OnCurrentChanged(int index) = 0;
    virtual void OnEntryAdded(int index, const CameraParameters& camera) = 0;
    virtual void OnEntryReplaced(int index, const CameraParameters& camera) = 0;
    // Before the entry goes.
    virtual void OnEntryRemoving(int index) = 0;
    virtual void OnCleared() = 0;
    virtual void OnBrowseEnded() = 0;
    virtual void OnBrowseStarted() = 0;
    virtual void OnBrowsePositionChanged(int selected, double weight) = 0;
};

} // namespace Navora
