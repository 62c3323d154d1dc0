#pragma once

#include "pvframework_export.h"

#include <QString>

#include <memory>

class QStandardItemModel;

namespace zyl {

class ModelCity;
class ModelExplorerModel;

// The model explorer's file "ModelExplorer.xml" in the model's data folder,
// read and written in this one place:
//
//   <!DOCTYPE ModelExplorer>
//   <ModelExplorer version="1.0">
//    <Category name="..." [visible="true|false" lod="true|false"]>   one per category
//     <IconPath>...</IconPath> <Color alpha="0..255">#rrggbb</Color>
//     <Feature className="..." selectable="..." [visible=".." lod=".."]> one per class
//      [<ToolTip>..</ToolTip>] [<Link>..</Link>] <IconPath/> <Color/>
//      <SubType className="..." id="n" [proposalName="..."]>          nested subsets
//       <PrettyPrint>name</PrettyPrint> <VexaExpression>filter</VexaExpression>
//       <IconPath/> <Color/> <SubType .../>...
//
// "visible" and "lod" stand on the layer category ("Base Model Layers") for
// its classes, on the "Feature" of every other class. Texts have "&" and
// ">" escaped once more before the XML writer escapes them ("&amp;amp;",
// "&amp;gt;"), and the reader undoes both, so every text reads back as
// typed. Highlighting and display names are not stored.
//
// The tree is always built from the schema first; the file only replaces
// the settings of the classes the schema still has (those of classes it no
// longer has are dropped at the next write). A file that did not read whole
// is never written over: one that is no regular file, larger than 32 MiB,
// not well-formed, nested deeper than 256 elements, whose document type
// declares anything (entities, an external DTD), of another root or
// version, or with settings of a class that cannot be read, is logged at
// ERROR and set aside with a message to the user (DamagedModelFile), and
// the tree keeps what could be applied. The file is written as a new file
// renamed over the old one (ModelFile::Write), so a link of that name is
// replaced, never followed. GUI thread.
class PVFRAMEWORK_EXPORT ModelExplorerSerializerDeserializer {
public:
    ModelExplorerSerializerDeserializer() = delete;

    static const char* const FileName;
    // The name of the layer category.
    static QString BaseModelLayers();

    // Rebuilds the tree of the model from the city model's schema, applies
    // the file when there is one, sorts every level and writes the file.
    static void load(ModelExplorerModel& model, const std::shared_ptr<ModelCity>& city);
    // Writes the whole tree; every subset without a number gets one first.
    // False (and a WARN line) when the file could not be written.
    static bool save(QStandardItemModel& model, const std::shared_ptr<ModelCity>& city);
    static QString filePath(const ModelCity& city);
};

} // namespace zyl
