// A content's icon is the preview of its style in the active document's
// style catalogue model; without a matching style the stand-in shows.

#include "DocumentTestSupport.h"

#include <memory>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "Content/ContentModel.h"
#include "ContentManager.h"
#include "DefaultStyles.h"
#include "LegacyAPIWrapper.h"
#include "Stylization/StyleModel.h"
#include "Utils/SmartCityUIWrapper.h"

namespace {

// Every preview is one colour, so that the icon shows whose it is.
class ColourWrapper : public zyl::SmartCityUIWrapper {
public:
    QString chooseMaterial(const QString&) override { return {}; }
    QString chooseStyle(const QString&, const QString&) override { return {}; }
    QString chooseStyleByType(int, const QString&) override { return {}; }
    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase*, bool) override
    {
        m_pixmap = std::make_unique<QPixmap>(16, 16);
        m_pixmap->fill(QColor(255, 0, 255));
        return *m_pixmap;
    }
    void resetStyles() override {}
    void refreshCatalogs(const QStringList&) override {}

private:
    std::unique_ptr<QPixmap> m_pixmap; // made once there is an application
};

class ContentIconTest : public doctest::DocumentTest {
protected:
    void TearDown() override
    {
        zyl::SmartCityUIWrapper::SetInstance(nullptr);
        doctest::DocumentTest::TearDown();
        SmartCity::CatalogueManager::GetInstance().clearCatalogs();
    }
    ColourWrapper wrapper;
};

QRgb Centre(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32).pixel(8, 8);
}

TEST_F(ContentIconTest, AContentShowsThePreviewOfItsStyleInTheActiveDocument)
{
    zyl::SmartCityUIWrapper::SetInstance(&wrapper);
    zyl::DocumentServices::Register<zyl::IStyleModel, zyl::StyleModel>();
    const QString path = makeModel(QStringLiteral("icons"));
    // The model's catalogues: the default ones.
    const QString styles = folder() + QStringLiteral("/models/icons.files/styles/");
    QDir().mkpath(styles);
    std::wstring error;
    ASSERT_TRUE(SmartCity::DefaultStyles::Write(styles.toStdWString(), error));
    zyl::ZylDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(application->ActiveDocument(), document);
    ASSERT_TRUE(document->GetStyleModel()); // loads the catalogues

    zyl::LegacyAPIWrapper catalogues;
    zyl::ContentModel model(&catalogues);
    const QModelIndex road = model.index(QStringLiteral("Street:DefaultStreet:TwoLanes"));
    ASSERT_TRUE(road.isValid());
    EXPECT_EQ(Centre(model.getItemIcon(road, 0)), qRgb(255, 0, 255));
    EXPECT_EQ(Centre(qvariant_cast<QIcon>(road.data(Qt::DecorationRole))), qRgb(255, 0, 255));
    EXPECT_TRUE(model.getItemIcon(road, 1).isNull());
    EXPECT_FALSE(road.sibling(road.row(), 1).data(Qt::DecorationRole).isValid());

    // A content whose id names no style keeps the stand-in.
    zyl::ContentManager library((folder() + QStringLiteral("/library")).toStdWString());
    library.saveContent(zyl::StreetStyle(L"Nothing", L"Nothing"));
    zyl::ContentModel own(&library);
    const QModelIndex nothing = own.index(QStringLiteral("Nothing"));
    ASSERT_TRUE(nothing.isValid());
    EXPECT_TRUE(own.getItemIcon(nothing, 0).isNull());
    EXPECT_NE(Centre(qvariant_cast<QIcon>(nothing.data(Qt::DecorationRole))), qRgb(255, 0, 255));
}

} // namespace
