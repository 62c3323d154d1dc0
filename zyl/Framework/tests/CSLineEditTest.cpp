/*
 * Drives a coordinate system field through key presses, its picker and its recent menu, and
 * compares the text shown with the code last accepted. Typed text becomes the accepted code when
 * it names a system of a kind that is shown; otherwise Escape, Return, loss of focus or a move of
 * the window brings the accepted code back. Choices made by the user are announced through
 * coordSysChanged, while the setters stay silent. Picker and menu choices also go to the front of
 * the application's recent list, from which the menu is built.
 */
#include "WidgetTestFixture.h"

#include "Widgets/CSLineEdit.h"
#include "Widgets/CSPickerWidget.h"

#include "FrameworkConstants.h"
#include "SRSCoordSys.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using fwtest::WidgetTest;
using zyl::CSLineEdit;

namespace {

// Key of the recent list, used both to fill it for the menu and to check what the field stored
// there.
const QString Recent = QString::fromLatin1(zyl::MruListNames::CoordinateSystems);

QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

// A window with the field (holding "LL84") and a second field to move the
// focus to.
struct Form {
    // The window owns both fields as their Qt parent and deletes them with itself. It has to be
    // declared before them, because their initialisers already use it.
    QWidget window;
    CSLineEdit* field = new CSLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setCoordSys(zyl::SRSCoordSys::Create(L"LL84"));
        window.show();
        // Keyboard focus takes effect in the active window, so the window is shown and activated
        // before the field asks for focus. Processing the events delivers all this before a test
        // starts typing.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

using CSLineEditTest = WidgetTest;

TEST_F(CSLineEditTest, TypingEscapeAndFocusFollowTheAcceptedCode)
{
    enum class Then { Nothing, Escape, FocusOut };
    const struct {
        const char* what;
        const char* typed;
        bool arbitraryShown;
        Then then;
        const char* text;     // shown at the end
        const char* accepted; // taken over at the end
        bool announced;
        bool pickerOpen;
    } cases[] = {
        {"valid code taken at the last key", "UTM84-32N", true, Then::Nothing, "UTM84-32N", "UTM84-32N", true, false},
        {"unknown code keeps the picker open", "NOPE", true, Then::Nothing, "NOPE", "LL84", false, true},
        {"Escape restores the accepted code", "NOPE", true, Then::Escape, "LL84", "LL84", false, false},
        {"hidden kind is not taken", "XY-M", false, Then::Nothing, "XY-M", "LL84", false, true},
        {"hidden kind then Escape", "XY-M", false, Then::Escape, "LL84", "LL84", false, false},
        {"focus leaving an unfinished code", "UTM8", true, Then::FocusOut, "LL84", "LL84", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case puts the accepted code back to "LL84".
        Form form;
        CSLineEdit& field = *form.field;
        field.showArbitraryCS(c.arbitraryShown);
        QSignalSpy changed(&field, &CSLineEdit::coordSysChanged);
        // The first key then replaces "LL84"; otherwise the typed text would be added to it.
        field.selectAll();
        QTest::keyClicks(&field, QString::fromLatin1(c.typed));
        switch (c.then) {
        case Then::Nothing: break;
        case Then::Escape: QTest::keyClick(&field, Qt::Key_Escape); break;
        case Then::FocusOut:
            form.other->setFocus();
            QApplication::processEvents();
            break;
        }
        EXPECT_EQ(field.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(field.acceptedCode(), QString::fromLatin1(c.accepted));
        // Announced means at least one signal; the number of signals is not checked here.
        EXPECT_EQ(!changed.isEmpty(), c.announced);
        EXPECT_EQ(field.picker()->isVisible(), c.pickerOpen);
    }
}

TEST_F(CSLineEditTest, ReturnWithThePickerOpenTakesTheTextShown)
{
    Form form;
    CSLineEdit& field = *form.field;
    QSignalSpy changed(&field, &CSLineEdit::coordSysChanged);
    QSignalSpy finished(&field, &QLineEdit::editingFinished);
    // The Down key opens the picker. The assertion makes sure that the Return below meets an open
    // picker.
    QTest::keyClick(&field, Qt::Key_Down);
    ASSERT_TRUE(field.picker()->isVisible());
    // Opening the picker may have moved the focus, so it is put back before typing.
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("UTM"));
    ASSERT_TRUE(field.picker()->isVisible());
    // The text names no system: the accepted code comes back.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_FALSE(field.picker()->isVisible());
    EXPECT_EQ(field.text(), QStringLiteral("LL84"));
    EXPECT_TRUE(changed.isEmpty());
    // This Return serves the picker, so the line edit does not report the end of editing either.
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(CSLineEditTest, PickerAcceptanceAndEmptySelection)
{
    Form form;
    CSLineEdit& field = *form.field;
    QSignalSpy changed(&field, &CSLineEdit::coordSysChanged);
    field.picker()->setCurrentCS(QStringLiteral("UTM84-32N"));
    field.picker()->accept();
    EXPECT_EQ(field.text(), QStringLiteral("UTM84-32N"));
    EXPECT_EQ(changed.size(), 1);
    // The code taken over becomes the newest recent entry. value(0) gives an empty string on an
    // empty list, so a missing entry fails the comparison without an invalid access.
    EXPECT_EQ(application->GetMRUStringList(Recent).value(0), QStringLiteral("UTM84-32N"));
    // An empty code accepted clears the field and is announced.
    emit field.picker()->accepted(QString());
    EXPECT_TRUE(field.text().isEmpty());
    // The spy still holds the signal of the first acceptance, so the empty code adds the second.
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(CSLineEditTest, RecentMenuShowsAtMostFourUsableEntries)
{
    CSLineEdit field;
    // Calls the slot by name, and at once, since field and test share a thread. The menu has to be
    // rebuilt this way before each look at it.
    QMetaObject::invokeMethod(&field, "updateRecentlyUsedCS");
    EXPECT_EQ(MenuTexts(*field.recentMenu()), QStringList{QStringLiteral("LL84")});

    // Another writer kept six entries; the second names no system.
    for (const char* entry : {"EPSG:3857", "XY-FT", "UTM84-33N", "XY-M", "NO-SUCH-CS", "UTM84-32N"})
        application->UpdateMRUList(Recent, QString::fromLatin1(entry), 10);
    QMetaObject::invokeMethod(&field, "updateRecentlyUsedCS");
    // The newest entry comes first. The limit of four is applied before unusable entries are
    // dropped: UTM84-32N, NO-SUCH-CS, XY-M and UTM84-33N are considered, three remain, and XY-FT
    // does not move up.
    EXPECT_EQ(MenuTexts(*field.recentMenu()),
              (QStringList{QStringLiteral("UTM84-32N"), QStringLiteral("XY-M"), QStringLiteral("UTM84-33N")}));
    field.showArbitraryCS(false);
    QMetaObject::invokeMethod(&field, "updateRecentlyUsedCS");
    // Hiding arbitrary systems drops XY-M as well, and again EPSG:3857 does not fill the gap.
    EXPECT_EQ(MenuTexts(*field.recentMenu()), (QStringList{QStringLiteral("UTM84-32N"), QStringLiteral("UTM84-33N")}));

    QSignalSpy changed(&field, &CSLineEdit::coordSysChanged);
    field.recentMenu()->actions().at(1)->trigger();
    EXPECT_EQ(field.text(), QStringLiteral("UTM84-33N"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(application->GetMRUStringList(Recent).value(0), QStringLiteral("UTM84-33N"));
}

TEST_F(CSLineEditTest, SettersDoNotAnnounceAndAPaintAfterAMoveRestoresTheAcceptedCode)
{
    Form form;
    CSLineEdit& field = *form.field;
    QSignalSpy changed(&field, &CSLineEdit::coordSysChanged);
    field.setCoordSysWkt(QString::fromStdWString(zyl::SRSCoordSys::Create(L"UTM84-32N")->GetWkt()));
    EXPECT_EQ(field.text(), QStringLiteral("UTM84-32N"));
    field.setCoordSysWkt(QStringLiteral("names no system"));
    // WKT that names no system clears the field and does not keep the earlier code.
    EXPECT_TRUE(field.text().isEmpty());
    field.setCoordSys(zyl::SRSCoordSys::Create(L"LL84"));
    EXPECT_TRUE(changed.isEmpty());
    // An unfinished edit is dropped when the field moves.
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("UTM"));
    // Moves the window and not the field inside it, so only the field's place on the screen
    // changes.
    form.window.move(form.window.pos() + QPoint(30, 20));
    // repaint() paints immediately, without waiting for the event loop, and the accepted code is
    // back once it returns.
    field.repaint();
    EXPECT_EQ(field.text(), QStringLiteral("LL84"));
}
