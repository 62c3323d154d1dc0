#pragma once

#include "pvframework_export.h"

#include "Commands/CommandFactory.h"

namespace zyl {

// Registers a command's name and creator with the factory when it is made;
// a file-scope object of this type registers a command class while its
// library loads:
//     static const zyl::CommandRegistrar registrar("Command.File.SaveAs", &CreateSaveAs);
class PVFRAMEWORK_EXPORT CommandRegistrar {
public:
    CommandRegistrar(const QString& name, CommandFactory::Creator create);
};

} // namespace zyl
