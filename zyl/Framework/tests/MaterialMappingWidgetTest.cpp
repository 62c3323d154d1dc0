// The material mapping table: the map in and out, the duplicate-name
// check of the name editor, the material chooser on a double click, the
// remove button; and the link-like delegate.

#include "ModalAnswers.h"
#include "WidgetTestFixture.h"

#include "Utils/SmartCityUIWrapper.h"
#include "Widgets/Mapping/MappingDelegate.h"
#include "Widgets/Mapping/MaterialMappingWidget.h"

#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

namespace {

using zyl::MaterialMappingWidget;

// Takes the place of the program's choosers: chooseMaterial returns the preset answer at once and
// records what it was asked, so a double click on a material runs to its end without a dialog.
class ScriptedChooser : public zyl::SmartCityUIWrapper {
public:
    QString answer;
    // The current ids handed to chooseMaterial, oldest first; nothing clears the list during a
    // test, so expectations cover all calls so far.
    QStringList asked;
    QString chooseMaterial(const QString& current) override
    {
        asked << current;
        return answer;
    }
    QString chooseStyle(const QString&, const QString&) override { return QString(); }
    QString chooseStyleByType(int, const QString&) override { return QString(); }
    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase*, bool) override
    {
        // Static because a reference is returned, and local so that the pixmap is made at the
        // first call: a QPixmap needs the GUI application to exist.
        static const QPixmap none;
        return none;
    }
    void resetStyles() override {}
    void refreshCatalogs(const QStringList&) override {}
};

class MaterialMappingTest : public fwtest::WidgetTest {
protected:
    void SetUp() override
    {
        fwtest::WidgetTest::SetUp();
        zyl::SmartCityUIWrapper::SetInstance(&chooser);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it is taken back before
        // the fixture is destroyed; otherwise later code could reach a dead chooser.
        zyl::SmartCityUIWrapper::SetInstance(nullptr);
        fwtest::WidgetTest::TearDown();
    }
    // Edits the name cell of a row through the view's delegate, as a user
    // typing and committing.
    static void rename(MaterialMappingWidget& widget, int row, const QString& name)
    {
        QTableView* view = widget.tableView();
        const QModelIndex index = widget.model()->index(row, 0);
        view->setCurrentIndex(index);
        view->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
        // A fatal assertion in a helper leaves only the helper: the calling test goes on with the
        // name unchanged.
        ASSERT_NE(editor, nullptr);
        editor->setText(name);
        // Called directly, the commit has finished when this returns, without waiting for the view
        // to handle a key or a focus change.
        view->itemDelegate(index)->setModelData(editor, widget.model(), index);
        // Escape closes an item view's editor without committing, so the name is not written a
        // second time.
        QTest::keyClick(editor, Qt::Key_Escape);
        // Closed editors are deleted later through the event loop, which does not run here;
        // without this the old editor could linger into the next rename of the same cell.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ScriptedChooser chooser;
};

TEST_F(MaterialMappingTest, MappingInAndOutWithoutChangeSignals)
{
    MaterialMappingWidget widget;
    // Connected before the mapping is set, so that a signal sent while loading would be counted.
    QSignalSpy changed(&widget, &MaterialMappingWidget::mappingChanged);
    widget.setMapping({{L"b", L"M2"}, {L"a", L"M1"}});
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(widget.model()->rowCount(), 2);
    // Given as b, a but shown as a, b: the rows follow the order of the names.
    EXPECT_EQ(widget.model()->item(0, 0)->text(), QStringLiteral("a"));
    // Without a style model the material shows no name and keeps its id.
    EXPECT_EQ(widget.model()->item(0, 1)->text(), QString());
    EXPECT_EQ(widget.model()->item(0, 1)->data(MaterialMappingWidget::MaterialIdRole).toString(), QStringLiteral("M1"));
    EXPECT_FALSE(widget.model()->item(0, 1)->isEditable());
    EXPECT_FALSE(widget.removeButton()->isEnabled());

    // A new row with a name but no material is left out.
    widget.addButton()->click();
    ASSERT_EQ(widget.model()->rowCount(), 3);
    rename(widget, 2, QStringLiteral("c"));
    // The stale entry must be gone afterwards, which shows that applyMapping replaces the map's
    // content instead of adding to it.
    MaterialMappingWidget::Mapping out{{L"stale", L"X"}};
    widget.applyMapping(out);
    EXPECT_EQ(out, (MaterialMappingWidget::Mapping{{L"a", L"M1"}, {L"b", L"M2"}}));
}

TEST_F(MaterialMappingTest, DuplicateNamesAreRefused)
{
    MaterialMappingWidget widget;
    widget.setMapping({{L"a", L"M1"}, {L"b", L"M2"}});
    widget.show();
    QSignalSpy changed(&widget, &MaterialMappingWidget::mappingChanged);
    QStringList messages;
    {
        // Queued before the rename, because the message box blocks inside it and is answered from
        // the event loop it runs.
        fwtest::ModalAnswers answers({[&messages](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box) {
                messages << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        }});
        rename(widget, 1, QStringLiteral("a"));
    }
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Duplicate Mapping Name|A mapping with the name: a already exists!")});
    // The refused name is not stored: the row keeps b.
    EXPECT_EQ(widget.model()->item(1, 0)->text(), QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 0);
    // Its own name again is accepted.
    rename(widget, 1, QStringLiteral("b"));
    EXPECT_EQ(widget.model()->item(1, 0)->text(), QStringLiteral("b"));
    // A change of case alone is a real change: it is stored and signalled.
    rename(widget, 1, QStringLiteral("B"));
    EXPECT_EQ(widget.model()->item(1, 0)->text(), QStringLiteral("B"));
    // The same name again changes nothing, so only the last rename tells.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MaterialMappingTest, DoubleClickChoosesAMaterial)
{
    MaterialMappingWidget widget;
    widget.setMapping({{L"a", L"M1"}});
    QSignalSpy changed(&widget, &MaterialMappingWidget::mappingChanged);
    const QModelIndex material = widget.model()->index(0, 1);
    // What the chooser returns, the id the cell must hold afterwards, and how often mappingChanged
    // must be sent.
    struct Case {
        QString answer;
        QString id;
        int changes;
    };
    // empty answer, the same material, a new one
    const Case cases[] = {{QString(), "M1", 0}, {"M1", "M1", 0}, {"M9", "M9", 1}};
    // The cases share one widget, so their order matters: M9 replaces M1 and therefore comes last.
    for (const Case& c : cases) {
        chooser.answer = c.answer;
        changed.clear();
        Q_EMIT widget.tableView()->doubleClicked(material);
        EXPECT_EQ(widget.model()->item(0, 1)->data(MaterialMappingWidget::MaterialIdRole).toString(), c.id);
        EXPECT_EQ(changed.count(), c.changes) << c.answer.toStdString();
    }
    // The chooser receives the id held before the choice, so even the case that ends with M9 was
    // asked with M1.
    EXPECT_EQ(chooser.asked, (QStringList{"M1", "M1", "M1"}));
    // The name column opens no chooser.
    Q_EMIT widget.tableView()->doubleClicked(widget.model()->index(0, 0));
    EXPECT_EQ(chooser.asked.size(), 3);
}

TEST_F(MaterialMappingTest, SelectingEnablesRemoveAndRemovingSignals)
{
    MaterialMappingWidget widget;
    widget.setMapping({{L"a", L"M1"}, {L"b", L"M2"}});
    QSignalSpy changed(&widget, &MaterialMappingWidget::mappingChanged);
    widget.tableView()->selectRow(1);
    EXPECT_TRUE(widget.removeButton()->isEnabled());
    // Removes the selected row b; the remaining row and the single signal are checked below.
    widget.removeButton()->click();
    EXPECT_EQ(widget.model()->rowCount(), 1);
    EXPECT_EQ(widget.model()->item(0, 0)->text(), QStringLiteral("a"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MaterialMappingTest, MappingDelegateDrawsLinksAndEditsNothing)
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("link")));
    QTableView view;
    view.setModel(&model);
    // The view does not take ownership of a delegate set on it; the parent given here deletes it.
    auto* delegate = new zyl::MappingDelegate(&view);
    view.setItemDelegate(delegate);
    EXPECT_EQ(delegate->createEditor(&view, QStyleOptionViewItem(), model.index(0, 0)), nullptr);

    // The text is drawn in the link colour.
    QImage image(120, 30, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. White counts as neither blue nor black below, since its
    // red and green are too high for both.
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    // Link and Text get clearly different colours, so the pixels tell which of them the delegate
    // used.
    option.palette.setColor(QPalette::Link, QColor(0, 0, 255));
    option.palette.setColor(QPalette::Text, QColor(0, 0, 0));
    option.state = QStyle::State_Enabled;
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        delegate->paint(&painter, option, model.index(0, 0));
    }
    int blue = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each comparison adds 0 or 1. Pure link blue (0, 0, 255) counts as blue only, while a
            // smoothed edge such as (128, 128, 255) counts as neither.
            blue += c.blue() > 150 && c.red() < 100 && c.green() < 100;
            black += c.blue() < 60 && c.red() < 60 && c.green() < 60;
        }
    // Only a lower bound, as the number of fully coloured pixels depends on the font and its
    // smoothing.
    EXPECT_GT(blue, 5);
    EXPECT_EQ(black, 0);
}

} // namespace
