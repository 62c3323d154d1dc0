/*
 * Using declarations lift names of the browser into a public section, so that a test can call its
 * slots directly and read its views and actions. Nothing is overridden and no state is added: a
 * test that calls documentActivated or contentFilterChanged here runs the browser's own code.
 */
#pragma once

// The content browser with its protected parts in reach of its tests.

#include "Content/ContentBrowser.h"
#include "ContentTestSupport.h"

namespace contenttest {

// A using declaration compiles only for names this class may reach, so private members of the base
// cannot be listed, and a name renamed in the base stops the build here. It brings in all
// overloads of that name. The constructor line differs: inherited constructors keep the access
// they have in the base.
class TestBrowser : public zyl::ContentBrowser {
public:
    using zyl::ContentBrowser::activatedItem;
    using zyl::ContentBrowser::addressBar;
    using zyl::ContentBrowser::clickedToParent;
    using zyl::ContentBrowser::clickedViewButton;
    using zyl::ContentBrowser::columnView;
    using zyl::ContentBrowser::ContentBrowser;
    using zyl::ContentBrowser::contentFilterChanged;
    using zyl::ContentBrowser::documentActivated;
    using zyl::ContentBrowser::documentWillBeClosed;
    using zyl::ContentBrowser::iconSize;
    using zyl::ContentBrowser::indexOfParentForInsert;
    using zyl::ContentBrowser::itemView;
    using zyl::ContentBrowser::listView;
    using zyl::ContentBrowser::m_copyAction;
    using zyl::ContentBrowser::m_cutAction;
    using zyl::ContentBrowser::m_deleteAction;
    using zyl::ContentBrowser::m_exportLibraryAction;
    using zyl::ContentBrowser::m_importLibraryAction;
    using zyl::ContentBrowser::m_pasteAction;
    using zyl::ContentBrowser::m_propertiesAction;
    using zyl::ContentBrowser::m_renameAction;
    using zyl::ContentBrowser::modelToProxy;
    using zyl::ContentBrowser::quickSearch;
    using zyl::ContentBrowser::selectedIndexes;
    using zyl::ContentBrowser::selectionModel;
    using zyl::ContentBrowser::showLibrary;
    using zyl::ContentBrowser::treeView;
    using zyl::ContentBrowser::updateUi;
    using zyl::ContentBrowser::updateViewMenu;
    using zyl::ContentBrowser::viewLegacyContentManager;
    using zyl::ContentBrowser::viewSlider;
    using zyl::ContentBrowser::viewTestContentManager;
};

} // namespace contenttest
