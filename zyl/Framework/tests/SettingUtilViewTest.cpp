// The global settings reach the active 3D view's graphics context: a real
// context (off-screen, Mesa's software renderer) behind a stand-in view.
#include "ViewContextTestSupport.h"

#include "Commands/ICommandActionTarget.h"
#include "TileCacheUpdater.h"
#include "ToolTestSupport.h"
#include "Tools/IView.h"
#include "Utils/SettingUtil.h"
#include "WidgetTestFixture.h"

#include <QSettings>

using namespace viewtest;

namespace {

// What the document view is to the application: a command target and a 3D
// view at once.
class TargetView : public zyl::ICommandActionTarget, public fwtest::FakeView {
public:
    explicit TargetView(zyl::GrafoGraphicsContext* gc) : fwtest::FakeView(gc) {}
    bool UpdateCommandAction(QAction*) override { return false; }
    bool ExecuteCommandAction(QAction*) override { return false; }
};

class Document : public zyl::ICommandActionTarget {
public:
    bool UpdateCommandAction(QAction*) override { return false; }
    bool ExecuteCommandAction(QAction*) override { return false; }
};

class ApplyToView : public fwtest::WidgetTest {};

} // namespace

TEST_F(ApplyToView, LodQualityOfTheUserStoreGoesToTheActiveView)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(32, 32);
    const double before = context->getVisOptions().lodQuality;
    const double wanted = before == 0.5 ? 0.75 : 0.5;
    application->UserSettings()->setValue(QStringLiteral("LOD Quality"), wanted);
    TargetView view(context.get());
    Document document;

    // A view without a document is left alone.
    application->viewTarget = &view;
    zyl::SettingUtil::ApplyGlobalSettings();
    EXPECT_DOUBLE_EQ(context->getVisOptions().lodQuality, before);

    application->documentTarget = &document;
    zyl::SettingUtil::ApplyGlobalSettings();
    EXPECT_DOUBLE_EQ(context->getVisOptions().lodQuality, wanted);

    // A view without its graphics context yet is skipped.
    TargetView early(nullptr);
    application->viewTarget = &early;
    zyl::SettingUtil::ApplyGlobalSettings();
    application->viewTarget = nullptr;
    application->documentTarget = nullptr;
    zyl::TileCacheUpdater::SetMaxGenerationThreadCount(0);
}
