#pragma once

#include <QString>

namespace zyl {
class ZylApplication;
}

// framework-demo --mapping FILE [--mapping-model MODEL] [--mapping-class CLASS]
// [--screenshot PNG]: connects
// the vector file through the data provider the program would choose,
// makes its import configurations (target classes and mappings by the
// names of the source's layers and columns; --mapping-class gives every
// configuration that target class first) and shows the mapping editors
// of all of them together, in a tree and in a group-box property browser.
// Without --mapping-model the model is a new one in a scratch folder. The
// properties and their values are printed; with --screenshot the window is
// written as a PNG (with one field of the tree being edited) and the demo
// ends. Needs the application's main window.
int RunMappingDemo(zyl::ZylApplication& app, const QString& file, const QString& model, const QString& targetClass,
                   const QString& screenshot);
