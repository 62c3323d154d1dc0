#pragma once

// The enumerations that link messages carry, their texts, and the names
// under which the peer applications are registered with the hub.

#include "pvframework_export.h"

#include <string>

namespace Conflux {

enum TargetScene : int { TargetScene_Current = 0, TargetScene_New = 1 };
enum ObjectAction : int { ObjectAction_Update = 0, ObjectAction_Add = 1 };
enum AspectsToUpdate : int {
  AspectsToUpdate_Textures = 0,
  AspectsToUpdate_Meshes = 1,
  AspectsToUpdate_MeshesAndTextures = 2
};

// Texts compare exactly; an unknown or absent text gives the default
// (TargetScene "New", ObjectAction "Update", AspectsToUpdate "Meshes").
PVFRAMEWORK_EXPORT TargetScene targetSceneFromText(const std::string& text);
PVFRAMEWORK_EXPORT ObjectAction objectActionFromText(const std::string& text);
PVFRAMEWORK_EXPORT AspectsToUpdate aspectsToUpdateFromText(const std::string& text);
PVFRAMEWORK_EXPORT std::string toText(TargetScene value);
PVFRAMEWORK_EXPORT std::string toText(ObjectAction value);
PVFRAMEWORK_EXPORT std::string toText(AspectsToUpdate value);

struct PVFRAMEWORK_EXPORT AppNames {
  static std::string Korvend();
  static std::string Lumeris();
  static std::string Kinevo();
  static std::string Tessor();
  static std::string Orlith();
};

} // namespace Conflux
