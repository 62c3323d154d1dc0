/*
 * Builds the fixed part of a main window in one call and keeps pointers to the pieces, so that the
 * window's code can enable, tick, fill or place them later. setupUi creates and names the objects,
 * hangs the actions into the menus, has retranslateUi set the texts and connects the window's
 * slots last. retranslateUi creates nothing and only overwrites titles, texts, tips and shortcuts,
 * so it can run again by itself when the language changes. The object names are the link to the
 * window's slots, which makes them part of the behaviour and not mere labels.
 */
#pragma once

// The main window's form: its actions with their texts, shortcuts, icons and
// first states, the central widget with its layout, the menu bar and the
// twelve menus. It holds no toolbars and no docks (the window makes those);
// the five menus that are filled while the program runs are empty here, and
// so is the Window menu (the window fills it from its panel registry).
// Every text is translated in the context "AtelioMainWindow", shortcuts
// included. The form owns nothing: every object is a child of the window.

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

// The pointers have no initial value: nothing may read them before setupUi has run, and they
// dangle once the window is destroyed. One instance serves one window, set up once. A second
// setupUi call would point the members at new objects while the first actions stayed in the window
// under the same names.
class Ui_AtelioMainWindow {
public:
    // Member and object name are the same string throughout, and connectSlotsByName finds slots by
    // it: a window slot on_action_City_Open_triggered() is connected to this action. Renaming an
    // action therefore means renaming the string in setupUi and the slot too; otherwise the code
    // still compiles, but the action no longer reaches its slot.
    QAction* action_City_Open;
    QAction* action_Exit;
    QAction* action_About;
    QAction* action_City_New;
    QAction* action_Edit_Delete;
    QAction* action_City_Close;
    QAction* action_Edit_Select_All;
    QAction* action_Edit_Select_All_Visible;
    QAction* action_Edit_Unselect_All;
    QAction* action_View_Resume_Generation;
    QAction* action_View_Generate;
    QAction* action_Help;
    QAction* action_City_Save_As;
    QAction* action_City_Properties;
    QAction* action_Application_Preferences;
    QAction* action_Edit_AttributeFilter;
    QAction* action_View_Full_Screen;
    QAction* action_View_Gyrant;
    QAction* action_View_Reelcast;
    QAction* action_View_Helmring;
    // A lasting on/off setting, unlike action_Edit_Zoom_to_Selected_Now, which is not checkable
    // and stands for a single command.
    QAction* action_Edit_Zoom_to_Selected_on_off;
    QAction* action_View_ShowToolbar;
    QAction* action_View_ShowStatusbar;
    QAction* action_View_CreateSkyCubemap;
    QAction* action_UFP_Dialog;
    QAction* action_Edit_Invert_Selection;
    QAction* action_View_ShowToolStrip;
    QAction* action_View_ShowDrawStrip;
    QAction* action_Edit_Zoom_to_Selected_Now;
    QAction* action_ProductPage;
    QAction* action_View_Tooltips;
    QAction* action_City_Camera_Snapshot;
    QAction* action_City_Update_Project_Thumbnail;
    QAction* action_View_Links;
    QAction* action_City_ExportToYbx;
    QWidget* centralwidget;
    // Layout of the central widget, still without any item when setupUi returns; a widget added to
    // it fills the whole area between the window's bars and docks.
    QVBoxLayout* vboxLayout;
    QMenuBar* menubar;
    QMenu* menu_Help;
    QMenu* menu_Edit;
    QMenu* menu_File;
    // Empty after setupUi, like menu_File_SendTo, menu_View_Sky_User, menu_View_Sky_Default and
    // menu_View_LOD. As the form puts no entry of its own into these, code that fills one can
    // clear and refill it without losing anything made here.
    QMenu* menu_Recent_Cities;
    QMenu* menu_File_SendTo;
    QMenu* menu_View;
    QMenu* menu_View_Navora;
    QMenu* menu_View_Sky_Settings;
    QMenu* menu_View_Sky_User;
    QMenu* menu_View_Sky_Default;
    QMenu* menu_View_LOD;
    QMenu* menu_Window;

    // Needs a window that exists, as the first line already reads its name. Actions are made
    // before the menus because addAction takes the finished pointers; texts can follow later
    // because a menu entry shows whatever its action holds at the moment. A new action needs four
    // places: the member, its creation here, its menu entry and its text in retranslateUi.
    void setupUi(QMainWindow* w)
    {
        // A name the caller has already given the window is kept; style sheets or saved settings
        // may refer to it.
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("AtelioMainWindow"));
        // Just a starting size for a window that gets no other; a geometry restored or set after
        // setupUi replaces it.
        w->resize(800, 600);
        // Lets drag events reach the window at all. Whether a drop is taken is still decided in
        // its drag and drop handlers, since the default ones accept nothing.
        w->setAcceptDrops(true);
        {
            // The braces limit the local icon to this block, so that each later block can use the
            // same name. One picture is given, for the state Normal/Off; Qt derives the greyed
            // look of a disabled action from it. The path lies in the program's compiled-in
            // resources, and a wrong one is no build error, it just leaves the picture out.
            QIcon icon;
            icon.addFile(QStringLiteral(":/Icons/DesktopIcons/icon.png"), QSize(), QIcon::Normal, QIcon::Off);
            w->setWindowIcon(icon);
        }
        action_City_Open = new QAction(w);
        action_City_Open->setObjectName(QStringLiteral("action_City_Open"));
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/Icons/FileMenu/file_open_16.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_City_Open->setIcon(icon);
        }
        action_Exit = new QAction(w);
        action_Exit->setObjectName(QStringLiteral("action_Exit"));
        // The menu entry stays without a picture although an icon is set below; the icon still
        // appears where the action is put on a tool button.
        action_Exit->setIconVisibleInMenu(false);
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/resources/fileclose.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_Exit->setIcon(icon);
        }
        action_About = new QAction(w);
        action_About->setObjectName(QStringLiteral("action_About"));
        action_City_New = new QAction(w);
        action_City_New->setObjectName(QStringLiteral("action_City_New"));
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/Icons/FileMenu/file_new_16.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_City_New->setIcon(icon);
        }
        action_Edit_Delete = new QAction(w);
        action_Edit_Delete->setObjectName(QStringLiteral("action_Edit_Delete"));
        // Five actions begin disabled: this one, Clear Selection, Select by Filter, Invert
        // Selection and Zoom to Selected. A disabled action ignores its shortcut as well as
        // clicks, so these do nothing until code outside the form calls setEnabled(true).
        action_Edit_Delete->setEnabled(false);
        // With WidgetShortcut the key works while a widget that holds the action has the focus,
        // not anywhere in the window. That leaves Del to a text field or a list in a dock, where
        // it must erase a character and not the selected objects. The form adds the action to the
        // Edit menu only; a widget that shall react to the key needs it through its own addAction.
        action_Edit_Delete->setShortcutContext(Qt::WidgetShortcut);
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/Icons/EditMenu/delete_16.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_Edit_Delete->setIcon(icon);
        }
        action_City_Close = new QAction(w);
        action_City_Close->setObjectName(QStringLiteral("action_City_Close"));
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/Icons/FileMenu/file_close_16.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_City_Close->setIcon(icon);
        }
        action_Edit_Select_All = new QAction(w);
        action_Edit_Select_All->setObjectName(QStringLiteral("action_Edit_Select_All"));
        // The same rule as for Del: in a text field Ctrl+A goes on selecting the text there. With
        // the default context the window would claim the key wherever the focus is.
        action_Edit_Select_All->setShortcutContext(Qt::WidgetShortcut);
        action_Edit_Select_All_Visible = new QAction(w);
        action_Edit_Select_All_Visible->setObjectName(QStringLiteral("action_Edit_Select_All_Visible"));
        action_Edit_Unselect_All = new QAction(w);
        action_Edit_Unselect_All->setObjectName(QStringLiteral("action_Edit_Unselect_All"));
        action_Edit_Unselect_All->setEnabled(false);
        action_Edit_Unselect_All->setShortcutContext(Qt::WidgetShortcut);
        action_View_Resume_Generation = new QAction(w);
        action_View_Resume_Generation->setObjectName(QStringLiteral("action_View_Resume_Generation"));
        action_View_Generate = new QAction(w);
        action_View_Generate->setObjectName(QStringLiteral("action_View_Generate"));
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/Icons/ViewMenu/regenerateModel_16.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_View_Generate->setIcon(icon);
        }
        action_Help = new QAction(w);
        action_Help->setObjectName(QStringLiteral("action_Help"));
        // Each click or F1 flips the tick before triggered(bool) is sent, so a slot can read from
        // the argument whether to show or hide. If what the action shows is closed by other means,
        // the tick stays until someone calls setChecked(false).
        action_Help->setCheckable(true);
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/Icons/HelpMenu/help_16.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_Help->setIcon(icon);
        }
        action_City_Save_As = new QAction(w);
        action_City_Save_As->setObjectName(QStringLiteral("action_City_Save_As"));
        action_City_Properties = new QAction(w);
        action_City_Properties->setObjectName(QStringLiteral("action_City_Properties"));
        action_Application_Preferences = new QAction(w);
        action_Application_Preferences->setObjectName(QStringLiteral("action_Application_Preferences"));
        action_Edit_AttributeFilter = new QAction(w);
        action_Edit_AttributeFilter->setObjectName(QStringLiteral("action_Edit_AttributeFilter"));
        action_Edit_AttributeFilter->setEnabled(false);
        action_View_Full_Screen = new QAction(w);
        action_View_Full_Screen->setObjectName(QStringLiteral("action_View_Full_Screen"));
        // The tick follows the action, not the window's state: a change to or from full screen
        // made without this action has to be passed on with setChecked, or the next F11 asks for
        // the state the window is already in.
        action_View_Full_Screen->setCheckable(true);
        action_View_Gyrant = new QAction(w);
        action_View_Gyrant->setObjectName(QStringLiteral("action_View_Gyrant"));
        // This toggle and the next two belong to no action group, so any combination of them can
        // be on at once. They start unticked.
        action_View_Gyrant->setCheckable(true);
        action_View_Reelcast = new QAction(w);
        action_View_Reelcast->setObjectName(QStringLiteral("action_View_Reelcast"));
        action_View_Reelcast->setCheckable(true);
        action_View_Helmring = new QAction(w);
        action_View_Helmring->setObjectName(QStringLiteral("action_View_Helmring"));
        action_View_Helmring->setCheckable(true);
        action_Edit_Zoom_to_Selected_on_off = new QAction(w);
        action_Edit_Zoom_to_Selected_on_off->setObjectName(QStringLiteral("action_Edit_Zoom_to_Selected_on_off"));
        action_Edit_Zoom_to_Selected_on_off->setCheckable(true);
        action_View_ShowToolbar = new QAction(w);
        action_View_ShowToolbar->setObjectName(QStringLiteral("action_View_ShowToolbar"));
        // setCheckable has to come before setChecked, because Qt 5 ignores setChecked on an action
        // that is not checkable. Toolbar, Statusbar and Tool Strip start ticked. No slot connected
        // by name hears of it, since those connections are made at the end of setupUi; the window
        // has to start with the matching bars visible by itself.
        action_View_ShowToolbar->setCheckable(true);
        action_View_ShowToolbar->setChecked(true);
        action_View_ShowStatusbar = new QAction(w);
        action_View_ShowStatusbar->setObjectName(QStringLiteral("action_View_ShowStatusbar"));
        action_View_ShowStatusbar->setCheckable(true);
        action_View_ShowStatusbar->setChecked(true);
        action_View_CreateSkyCubemap = new QAction(w);
        action_View_CreateSkyCubemap->setObjectName(QStringLiteral("action_View_CreateSkyCubemap"));
        action_UFP_Dialog = new QAction(w);
        action_UFP_Dialog->setObjectName(QStringLiteral("action_UFP_Dialog"));
        action_Edit_Invert_Selection = new QAction(w);
        action_Edit_Invert_Selection->setObjectName(QStringLiteral("action_Edit_Invert_Selection"));
        action_Edit_Invert_Selection->setEnabled(false);
        // Unlike Del and Ctrl+A, this shortcut works wherever the focus is in the window. That
        // suits Alt+I, which text fields do not need for editing; Alt+Z below is treated the same
        // way.
        action_Edit_Invert_Selection->setShortcutContext(Qt::WindowShortcut);
        action_View_ShowToolStrip = new QAction(w);
        action_View_ShowToolStrip->setObjectName(QStringLiteral("action_View_ShowToolStrip"));
        action_View_ShowToolStrip->setCheckable(true);
        action_View_ShowToolStrip->setChecked(true);
        action_View_ShowDrawStrip = new QAction(w);
        action_View_ShowDrawStrip->setObjectName(QStringLiteral("action_View_ShowDrawStrip"));
        // Checkable but not ticked, in contrast to the Tool Strip above: the Draw Strip counts as
        // hidden at the start.
        action_View_ShowDrawStrip->setCheckable(true);
        action_Edit_Zoom_to_Selected_Now = new QAction(w);
        action_Edit_Zoom_to_Selected_Now->setObjectName(QStringLiteral("action_Edit_Zoom_to_Selected_Now"));
        action_Edit_Zoom_to_Selected_Now->setEnabled(false);
        action_Edit_Zoom_to_Selected_Now->setShortcutContext(Qt::WindowShortcut);
        action_ProductPage = new QAction(w);
        action_ProductPage->setObjectName(QStringLiteral("action_ProductPage"));
        action_View_Tooltips = new QAction(w);
        action_View_Tooltips->setObjectName(QStringLiteral("action_View_Tooltips"));
        action_View_Tooltips->setCheckable(true);
        action_City_Camera_Snapshot = new QAction(w);
        action_City_Camera_Snapshot->setObjectName(QStringLiteral("action_City_Camera_Snapshot"));
        {
            QIcon icon;
            icon.addFile(QStringLiteral(":/resources/camera.png"), QSize(), QIcon::Normal, QIcon::Off);
            action_City_Camera_Snapshot->setIcon(icon);
        }
        action_City_Update_Project_Thumbnail = new QAction(w);
        action_City_Update_Project_Thumbnail->setObjectName(QStringLiteral("action_City_Update_Project_Thumbnail"));
        action_View_Links = new QAction(w);
        action_View_Links->setObjectName(QStringLiteral("action_View_Links"));
        action_View_Links->setCheckable(true);
        action_City_ExportToYbx = new QAction(w);
        action_City_ExportToYbx->setObjectName(QStringLiteral("action_City_ExportToYbx"));
        centralwidget = new QWidget(w);
        centralwidget->setObjectName(QStringLiteral("centralwidget"));
        // Passing the widget to the constructor installs the layout on it, so no setLayout call
        // follows. Spacing and margins are set to 0 because the style's defaults would leave a
        // border around the content.
        vboxLayout = new QVBoxLayout(centralwidget);
        vboxLayout->setSpacing(0);
        vboxLayout->setContentsMargins(0, 0, 0, 0);
        vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
        // The window takes the widget over. A later setCentralWidget with another widget would
        // delete this one, and centralwidget and vboxLayout would then point at nothing.
        w->setCentralWidget(centralwidget);

        menubar = new QMenuBar(w);
        menubar->setObjectName(QStringLiteral("menubar"));
        // Only a placeholder: once setMenuBar has put the bar into the window's layout, that
        // layout decides its position, width and height.
        menubar->setGeometry(QRect(0, 0, 800, 21));
        // The parent given to a menu settles its lifetime, not its place. A menu appears only
        // after its menuAction() has been added to the bar or to another menu further down, and
        // the order of creation has no effect on the order shown.
        menu_Help = new QMenu(menubar);
        menu_Help->setObjectName(QStringLiteral("menu_Help"));
        menu_Edit = new QMenu(menubar);
        menu_Edit->setObjectName(QStringLiteral("menu_Edit"));
        menu_File = new QMenu(menubar);
        menu_File->setObjectName(QStringLiteral("menu_File"));
        menu_Recent_Cities = new QMenu(menu_File);
        menu_Recent_Cities->setObjectName(QStringLiteral("menu_Recent_Cities"));
        menu_File_SendTo = new QMenu(menu_File);
        menu_File_SendTo->setObjectName(QStringLiteral("menu_File_SendTo"));
        menu_View = new QMenu(menubar);
        menu_View->setObjectName(QStringLiteral("menu_View"));
        menu_View_Navora = new QMenu(menu_View);
        menu_View_Navora->setObjectName(QStringLiteral("menu_View_Navora"));
        menu_View_Sky_Settings = new QMenu(menu_View);
        menu_View_Sky_Settings->setObjectName(QStringLiteral("menu_View_Sky_Settings"));
        menu_View_Sky_User = new QMenu(menu_View_Sky_Settings);
        menu_View_Sky_User->setObjectName(QStringLiteral("menu_View_Sky_User"));
        menu_View_Sky_Default = new QMenu(menu_View_Sky_Settings);
        menu_View_Sky_Default->setObjectName(QStringLiteral("menu_View_Sky_Default"));
        menu_View_LOD = new QMenu(menu_View);
        menu_View_LOD->setObjectName(QStringLiteral("menu_View_LOD"));
        menu_Window = new QMenu(menubar);
        menu_Window->setObjectName(QStringLiteral("menu_Window"));
        // Has to precede any call of the window's menuBar(), which makes an empty bar of its own
        // when none is set.
        w->setMenuBar(menubar);

        // The order of these calls is the order on screen: File, Edit, View, Window, Help. The
        // entries have no text yet; setTitle in retranslateUi changes the text of the same
        // menuAction.
        menubar->addAction(menu_File->menuAction());
        menubar->addAction(menu_Edit->menuAction());
        menubar->addAction(menu_View->menuAction());
        menubar->addAction(menu_Window->menuAction());
        menubar->addAction(menu_Help->menuAction());
        menu_Help->addAction(action_Help);
        menu_Help->addAction(action_ProductPage);
        menu_Help->addSeparator();
        menu_Help->addAction(action_UFP_Dialog);
        menu_Help->addSeparator();
        menu_Help->addAction(action_About);
        // A separator at the top of a menu is not drawn, nor are several in a row, because QMenu
        // collapses them by default. The Edit menu therefore opens with Delete, and the View menu
        // below with Sky Settings. The same holds when entries between two separators are hidden:
        // a single line remains.
        menu_Edit->addSeparator();
        menu_Edit->addAction(action_Edit_Delete);
        menu_Edit->addSeparator();
        menu_Edit->addAction(action_Edit_Select_All);
        menu_Edit->addAction(action_Edit_Select_All_Visible);
        menu_Edit->addAction(action_Edit_Unselect_All);
        menu_Edit->addAction(action_Edit_Invert_Selection);
        menu_Edit->addAction(action_Edit_AttributeFilter);
        menu_Edit->addSeparator();
        menu_Edit->addAction(action_Edit_Zoom_to_Selected_Now);
        menu_Edit->addAction(action_Edit_Zoom_to_Selected_on_off);
        menu_Edit->addSeparator();
        menu_Edit->addAction(action_Application_Preferences);
        menu_File->addAction(action_City_New);
        menu_File->addAction(action_City_Open);
        menu_File->addAction(action_City_Close);
        menu_File->addSeparator();
        menu_File->addAction(action_City_Save_As);
        menu_File->addSeparator();
        menu_File->addAction(action_City_ExportToYbx);
        // The submenu's place is fixed here, while its entries come later. Code that fills it
        // works on the submenu itself and need not touch the File menu or search for a position in
        // it; Recent Models below works alike.
        menu_File->addAction(menu_File_SendTo->menuAction());
        menu_File->addSeparator();
        menu_File->addAction(action_City_Camera_Snapshot);
        menu_File->addAction(action_City_Update_Project_Thumbnail);
        menu_File->addSeparator();
        menu_File->addAction(menu_Recent_Cities->menuAction());
        menu_File->addSeparator();
        menu_File->addAction(action_City_Properties);
        menu_File->addSeparator();
        menu_File->addAction(action_Exit);
        menu_View->addSeparator();
        menu_View->addAction(menu_View_Sky_Settings->menuAction());
        menu_View->addSeparator();
        menu_View->addAction(menu_View_LOD->menuAction());
        menu_View->addSeparator();
        menu_View->addAction(action_View_Links);
        menu_View->addAction(action_View_Tooltips);
        menu_View->addAction(menu_View_Navora->menuAction());
        menu_View->addSeparator();
        menu_View->addAction(action_View_ShowToolStrip);
        menu_View->addAction(action_View_ShowDrawStrip);
        menu_View->addAction(action_View_ShowToolbar);
        menu_View->addAction(action_View_ShowStatusbar);
        menu_View->addAction(action_View_Full_Screen);
        menu_View->addSeparator();
        menu_View->addAction(action_View_Resume_Generation);
        menu_View->addAction(action_View_Generate);
        menu_View_Navora->addAction(action_View_Gyrant);
        menu_View_Navora->addAction(action_View_Reelcast);
        menu_View_Navora->addAction(action_View_Helmring);
        // Default Skies come before User Skies although the user menu was created first. Both are
        // grandchildren of the View menu, which does not hide them from connectSlotsByName, as it
        // searches all levels below the window.
        menu_View_Sky_Settings->addAction(menu_View_Sky_Default->menuAction());
        menu_View_Sky_Settings->addAction(menu_View_Sky_User->menuAction());
        menu_View_Sky_Settings->addSeparator();
        menu_View_Sky_Settings->addAction(action_View_CreateSkyCubemap);

        // Runs before the slots are connected, so the changed() signals that the new texts set off
        // reach no slot connected by name. In a later call, after a language change, they do.
        retranslateUi(w);
        // Must stay last: it looks up the window's slots of the form on_<object name>_<signal>
        // among the children that exist and have their names at this moment. An object created or
        // named after it would get no connection. Calling it a second time, here or in the
        // window's constructor, would connect the slots twice, and one click would run them twice.
        QMetaObject::connectSlotsByName(w);
    }

    // Writes through all the action and menu pointers, so setupUi must have run. Ticks and enabled
    // states are left alone, which makes it fit for a running program. Texts or shortcuts that
    // other code has changed in the meantime are overwritten and have to be set again after the
    // call.
    void retranslateUi(QMainWindow* w)
    {
        // Also resets the title in a later call; a title that names the open model, for example,
        // would have to be put back afterwards.
        w->setWindowTitle(tr("Project Orvenna"));
        // The & marks the key that picks the entry in its open menu, here O; in the titles of the
        // top menus it gives Alt combinations such as Alt+F for File. A new text should not reuse
        // a letter of its own menu, nor a new Alt shortcut a letter of the bar (F, E, V, W, H).
        action_City_Open->setText(tr("&Open..."));
        action_City_Open->setIconText(tr("Open"));
        action_City_Open->setToolTip(tr("Open an existing model"));
        action_City_Open->setStatusTip(tr("Opens an existing model"));
        // The shortcut passes through the translation too, so a translated text must still be a
        // key sequence that Qt can parse. It must also differ from the other shortcuts in that
        // language: when two enabled actions of the window share a key, Qt reports it as ambiguous
        // and triggers neither.
        action_City_Open->setShortcut(QKeySequence(tr("Ctrl+O")));
        action_Exit->setText(tr("E&xit"));
        action_Exit->setStatusTip(tr("Exit the application"));
        action_Exit->setShortcut(QKeySequence(tr("Alt+F4")));
        action_About->setText(tr("&About..."));
        action_About->setIconText(tr("About"));
        action_About->setToolTip(tr("Displays information about the application."));
        action_City_New->setText(tr("&New..."));
        action_City_New->setIconText(tr("New"));
        action_City_New->setToolTip(tr("Create a new model"));
        action_City_New->setStatusTip(tr("Creates a new model"));
        action_City_New->setShortcut(QKeySequence(tr("Ctrl+N")));
        action_Edit_Delete->setText(tr("&Delete"));
        action_Edit_Delete->setShortcut(QKeySequence(tr("Del")));
        action_City_Close->setText(tr("&Close"));
        action_City_Close->setStatusTip(tr("Close the current model"));
        action_Edit_Select_All->setText(tr("Select &All"));
        action_Edit_Select_All->setShortcut(QKeySequence(tr("Ctrl+A")));
        action_Edit_Select_All_Visible->setText(tr("Select All Visible"));
        action_Edit_Unselect_All->setText(tr("&Clear Selection"));
        action_View_Resume_Generation->setText(tr("&Resume Generation"));
        action_View_Resume_Generation->setToolTip(tr("Continues generation in a faster batch processing mode."));
        action_View_Resume_Generation->setShortcut(QKeySequence(tr("F6")));
        action_View_Generate->setText(tr("&Regenerate"));
        action_View_Generate->setToolTip(tr("Regenerates the entire model in a faster batch processing mode."));
        action_View_Generate->setShortcut(QKeySequence(tr("F5")));
        action_Help->setText(tr("&Help Wiki"));
        action_Help->setStatusTip(tr("Displays Help page"));
        action_Help->setShortcut(QKeySequence(tr("F1")));
        action_City_Save_As->setText(tr("Save &As..."));
        action_City_Save_As->setToolTip(tr("Duplicate current model"));
        action_City_Properties->setText(tr("Model Properties..."));
        action_City_Properties->setIconText(tr("Model Properties"));
        action_City_Properties->setToolTip(tr("View and edit model properties"));
        action_Application_Preferences->setText(tr("P&references..."));
        // The icon text is what a tool button shows. Left unset, Qt would take the menu text
        // without & and dots, here "Preferences"; this one is deliberately a different, longer
        // text.
        action_Application_Preferences->setIconText(tr("View and Edit Application Preferences"));
        action_Application_Preferences->setToolTip(tr("View and Edit Application Preferences"));
        action_Edit_AttributeFilter->setText(tr("&Select by Filter ..."));
        action_Edit_AttributeFilter->setToolTip(tr("Selection by attribute and geoemtry"));
        action_View_Full_Screen->setText(tr("Full Screen"));
        action_View_Full_Screen->setToolTip(tr("Toggle the application window between Full Screen and Normal"));
        action_View_Full_Screen->setShortcut(QKeySequence(tr("F11")));
        action_View_Gyrant->setText(tr("Gyrant"));
        action_View_Gyrant->setToolTip(tr("Toggle the Gyrant visibility"));
        action_View_Gyrant->setStatusTip(tr("Toggle the Gyrant visibility"));
        action_View_Reelcast->setText(tr("Reelcast"));
        action_View_Reelcast->setToolTip(tr("Toggle the Reelcast visibility"));
        action_View_Reelcast->setStatusTip(tr("Toggle the Reelcast visibility"));
        action_View_Helmring->setText(tr("Helmring"));
        action_View_Helmring->setToolTip(tr("Toggle the Helmring visibility"));
        action_View_Helmring->setStatusTip(tr("Toggle the Helmring visibility"));
        action_Edit_Zoom_to_Selected_on_off->setText(tr("Automatic Zoom to Selection"));
        action_Edit_Zoom_to_Selected_on_off->setToolTip(tr("Toogle fit and center of selection result"));
        action_Edit_Zoom_to_Selected_on_off->setStatusTip(tr("Toogle fit and center of selection result"));
        action_View_ShowToolbar->setText(tr("Toolbar"));
        // The four bars share the pattern Alt+Shift plus a letter: T, S, N for the Tool Strip and
        // D for the Draw Strip. S is taken by the Statusbar, so a further bar needs another
        // letter.
        action_View_ShowToolbar->setShortcut(QKeySequence(tr("Alt+Shift+T")));
        action_View_ShowStatusbar->setText(tr("Statusbar"));
        action_View_ShowStatusbar->setShortcut(QKeySequence(tr("Alt+Shift+S")));
        action_View_CreateSkyCubemap->setText(tr("Create Sky Cubemap..."));
        action_UFP_Dialog->setText(tr("UFP..."));
        action_UFP_Dialog->setToolTip(tr("Opens the \"Usage Feedback Plan\" opt-in dialog"));
        action_Edit_Invert_Selection->setText(tr("Invert Selection"));
        action_Edit_Invert_Selection->setShortcut(QKeySequence(tr("Alt+I")));
        action_View_ShowToolStrip->setText(tr("Tool Strip"));
        action_View_ShowToolStrip->setShortcut(QKeySequence(tr("Alt+Shift+N")));
        action_View_ShowDrawStrip->setText(tr("Draw Strip"));
        action_View_ShowDrawStrip->setShortcut(QKeySequence(tr("Alt+Shift+D")));
        action_Edit_Zoom_to_Selected_Now->setText(tr("Zoom to Selected"));
        action_Edit_Zoom_to_Selected_Now->setShortcut(QKeySequence(tr("Alt+Z")));
        action_ProductPage->setText(tr("Product Page"));
        action_View_Tooltips->setText(tr("Tooltips"));
        action_View_Tooltips->setToolTip(tr("Enable/Disable Tooltips"));
        action_View_Tooltips->setShortcut(QKeySequence(tr("Ctrl+T")));
        action_City_Camera_Snapshot->setText(tr("Camera Snapshot..."));
        action_City_Camera_Snapshot->setToolTip(tr("Save a snapshot of the curent view"));
        // Shift makes this a different sequence from Ctrl+L, which toggles Links, so the two do
        // not collide.
        action_City_Camera_Snapshot->setShortcut(QKeySequence(tr("Ctrl+Shift+L")));
        action_City_Update_Project_Thumbnail->setText(tr("Update Model Thumbnail"));
        action_City_Update_Project_Thumbnail->setToolTip(tr("Save a snapshot of the curent view as new model thumbnail"));
        action_View_Links->setText(tr("Links"));
        action_View_Links->setToolTip(tr("Enable/Disable Links"));
        action_View_Links->setShortcut(QKeySequence(tr("Ctrl+L")));
        action_City_ExportToYbx->setText(tr("Export to Ybx..."));
        menu_Help->setTitle(tr("&Help"));
        menu_Edit->setTitle(tr("&Edit"));
        menu_File->setTitle(tr("&File"));
        // Only the title is set anew; entries put into this menu while the program runs keep their
        // language until the code that made them builds them again.
        menu_Recent_Cities->setTitle(tr("&Recent Models"));
        menu_File_SendTo->setTitle(tr("Send to"));
        menu_View->setTitle(tr("&View"));
        menu_View_Navora->setTitle(tr("Navora"));
        menu_View_Sky_Settings->setTitle(tr("Sky Settings"));
        menu_View_Sky_User->setTitle(tr("User Skies"));
        menu_View_Sky_Default->setTitle(tr("Default Skies"));
        menu_View_LOD->setTitle(tr("Preferred LOD"));
        menu_Window->setTitle(tr("&Window"));
    }

private:
    // The English text is the key of the lookup, together with the context. Changing a single
    // character of a text above, even a dot or the &, loses its translations until the translation
    // files are updated. When no translation is found, the English text itself comes back, so no
    // label ends up empty.
    static QString tr(const char* text) { return QCoreApplication::translate("AtelioMainWindow", text); }
};
