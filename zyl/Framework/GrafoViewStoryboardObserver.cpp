/*
 * Turns the storyboard's commands into calls on the view; a null sequence stands for an export
 * without one sequence singled out.
 */
#include "GrafoViewStoryboardObserver.h"

#include "GrafoView.h"

namespace zyl {

void GrafoViewStoryboardObserver::OnCommand(int command)
{
    if (command == RecordStoryboard)
        m_view->doVideoExport(nullptr);
    else if (command == ImportBookmarks)
        m_view->doBookmarkImport();
}

void GrafoViewStoryboardObserver::OnRecordSequence(Navora::Sequence* sequence)
{
    m_view->doVideoExport(sequence);
}

} // namespace zyl
