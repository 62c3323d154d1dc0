// The first frame of a view that nobody watches: a script run's window
// draws no frame of its own, and the first picture of its view (the model's
// thumbnail as it closes) would compile the programs of a frame and take
// the sky's texture itself. The view has one frame drawn off-screen while
// the run waits for other work.
#include "DocViewTestApp.h"

#include "GrafoGraphicsContext.h"
#include "GrafoView.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

class FirstFrameView : public docview::ModelSuite<FirstFrameView> {
public:
    // A model as plenvia-city makes it, without data.
    static bool MakeModel(const QString& home)
    {
        return viewtest::RunCitySteps(home, {{"create", home + "/city.sqlite", "--crs", "EPSG:32632"}}).isEmpty();
    }
};

TEST_F(FirstFrameView, AViewNobodyWatchesDrawsItsFirstFrameOffScreenWhenEventsAreHandled)
{
    docview::TestApplication* app = docview::App();
    app->CloseAllDocuments();
    // No frame on the window meanwhile, as while a script's generation runs.
    zyl::GrafoView::FrameHold hold;
    zyl::ZylDocument* document = app->OpenDocument(s_dir->path() + "/city.sqlite", QString());
    ASSERT_NE(document, nullptr);
    ASSERT_GT(document->ViewCount(), 0);
    zyl::ZylView* view = document->ViewAt(0);
    ASSERT_NE(view->GetGC(), nullptr);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(view->GetGC()->FramePrepared()) << "no frame drawn off-screen once the events were handled";
    EXPECT_EQ(view->framesPainted(), 0) << "the held window drew a frame";
    // Once is enough: the context keeps what the frame compiled.
    view->GetGC()->PrepareFrame();
    EXPECT_TRUE(view->GetGC()->FramePrepared());
    app->CloseAllDocuments();
}

} // namespace
