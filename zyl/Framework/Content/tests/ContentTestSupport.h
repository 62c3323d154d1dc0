#pragma once

// Shared pieces of the content views' and browser's tests: a small library
// in a folder-backed content manager, made by the test, and the rows a
// model shows.

#include <memory>

#include <QAbstractItemModel>
#include <QStringList>

#include "Content/ContentModel.h"
#include "ContentManager.h"

namespace contenttest {

// Styles:  Wall (barrier), Main Road (street), Urban (library: Avenue)
// Materials: Brick (texture file), Red (colour), Gold (colour, favourite)
// Models: Tree (3D model)
// Empty (library, nothing in it)
// zzz (library) and aaa (a coverage) at the top: a library sorts first
// whatever its name.
inline void FillLibrary(zyl::ContentManager& manager)
{
    manager.createLibrary(L"Styles");
    manager.createLibrary(L"Styles:Urban");
    manager.createLibrary(L"Materials");
    manager.createLibrary(L"Models");
    manager.createLibrary(L"Empty");
    manager.createLibrary(L"zzz");
    manager.saveContent(zyl::BarrierStyle(L"Styles:Wall", L"Wall"));
    manager.saveContent(zyl::StreetStyle(L"Styles:MainRoad", L"Main Road"));
    manager.saveContent(zyl::StreetStyle(L"Styles:Urban:Avenue", L"Avenue"));
    zyl::Material brick(L"Materials:Brick", L"Brick");
    brick.texture = L"textures/brick.png";
    manager.saveContent(brick);
    zyl::Material red(L"Materials:Red", L"Red");
    red.texture = L"xFF0000FF";
    manager.saveContent(red);
    zyl::Material gold(L"Materials:Gold", L"Gold");
    gold.texture = L"#FFD700";
    gold.attributes[zyl::Content::FavoriteKey] = L"";
    manager.saveContent(gold);
    zyl::InstancedModel tree(L"Models:Tree", L"Tree");
    tree.modelFile = L"tree.sff";
    manager.saveContent(tree);
    manager.saveContent(zyl::CoverageStyle(L"aaa", L"aaa"));
}

// The display names of every row under parent, depth first, libraries in
// square brackets.
inline QStringList Rows(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const bool library = index.data(zyl::ContentModel::IsLibraryRole).toBool();
        out << (library ? QStringLiteral("[%1]").arg(index.data().toString()) : index.data().toString());
        out << Rows(model, index);
    }
    return out;
}

} // namespace contenttest
