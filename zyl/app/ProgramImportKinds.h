#pragma once

namespace zyl {

namespace api {
class ImportKinds;
}

// Gives each kind of import of the core library its parts in the program,
// one line a kind: the script class of its configurations
// (vlmr::js::ImportKindScript) and its pages in the data source
// configuration dialog (DataSourcePages). A kind without a line keeps the
// common script class and the dialog's common pages. Called once at
// start-up on the GUI thread, before the script engine is made.
void RegisterProgramImportKinds(api::ImportKinds& kinds);

} // namespace zyl
