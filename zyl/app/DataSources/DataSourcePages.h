#pragma once

#include <type_traits>
#include <vector>

class QWidget;

namespace zyl {

class DsCfgWidget;
class MappingEditorFactory;
class MappingManager;

// What the data source configuration dialog lends the pages it makes: itself
// as their parent, and the mapping manager and editor factory that the
// vector pages share.
struct DataSourcePageContext {
    QWidget* dialog = nullptr;
    MappingManager* mappings = nullptr;
    MappingEditorFactory* mappingEditors = nullptr;
};

// The configuration pages of one kind of import, a part of the kind's
// registration (api::ImportKinds::SetPart, under the key of the kind's
// configurations). The dialog makes every page of every kind once, in the
// order of the kinds and of their pages, and shows a page as a tab when
// each selected configuration is of a kind that has it (and the page
// applies, DsCfgWidget::update). The common pages (name and target class,
// geo location, tooltips) are the dialog's own, for every kind.
struct DataSourcePages {
    using Factory = DsCfgWidget* (*)(const DataSourcePageContext& context);
    std::vector<Factory> pages;

    // The pages of the classes given, each made from the context: with the
    // shared mapping manager and editor factory when its constructor takes
    // them, else with the dialog as parent alone.
    template <class... Pages>
    static DataSourcePages Of()
    {
        return DataSourcePages{{&Make<Pages>...}};
    }

private:
    template <class Page>
    static DsCfgWidget* Make(const DataSourcePageContext& context)
    {
        if constexpr (std::is_constructible_v<Page, MappingManager*, MappingEditorFactory*, QWidget*>)
            return new Page(context.mappings, context.mappingEditors, context.dialog);
        else
            return new Page(context.dialog);
    }
};

} // namespace zyl
