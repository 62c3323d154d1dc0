#pragma once

#include "UndoCommand.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Sequence;
class Storyboard;
class StoryboardShot;

// The base of the storyboard's structural edits (adding, deleting and
// moving sequences and shots). The storyboard is lent and must outlive the
// command. An object a command took out of the storyboard belongs to the
// command, one in the storyboard to the storyboard. GUI thread only.
class PVNAVORAUI_EXPORT StoryboardUndoCommand : public UndoCommand {
public:
    explicit StoryboardUndoCommand(Storyboard* storyboard);
    ~StoryboardUndoCommand() override;

    Storyboard* storyboard;

protected:
    // Closes the shot editor when it edits this shot, or any shot of this
    // sequence.
    void CloseEditorOnShot(const StoryboardShot* shot);
    void CloseEditorInSequence(const Sequence* sequence);
    void OpenEditor(StoryboardShot* shot);
    void Refresh();
};

} // namespace Navora
