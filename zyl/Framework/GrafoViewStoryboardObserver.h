#pragma once

#include "StoryboardObserver.h"

namespace Navora {
class Storyboard;
}

namespace zyl {

class GrafoView;

// Hands the storyboard's two requests that need the 3D canvas to it: the
// export button (export of a whole story, or of one sequence) and the
// bookmark import button. GUI thread only.
class GrafoViewStoryboardObserver : public Navora::StoryboardObserver {
public:
    GrafoViewStoryboardObserver(Navora::Storyboard* storyboard, GrafoView* view)
        : m_storyboard(storyboard)
        , m_view(view)
    {
    }
    Navora::Storyboard* storyboard() const { return m_storyboard; }

    void OnCommand(int command) override;
    void OnRecordSequence(Navora::Sequence* sequence) override;

private:
    Navora::Storyboard* m_storyboard;
    GrafoView* m_view;
};

} // namespace zyl
