#include "LinkEnums.h"

namespace Conflux {

TargetScene targetSceneFromText(const std::string& text) {
  if (text == "New") return TargetScene_New;
  if (text == "Current") return TargetScene_Current;
  return TargetScene_New;
}

ObjectAction objectActionFromText(const std::string& text) {
  return text == "Add" ? ObjectAction_Add : ObjectAction_Update;
}

AspectsToUpdate aspectsToUpdateFromText(const std::string& text) {
  if (text == "Meshes") return AspectsToUpdate_Meshes;
  if (text == "Textures") return AspectsToUpdate_Textures;
  if (text == "MeshesAndTextures") return AspectsToUpdate_MeshesAndTextures;
  return AspectsToUpdate_Meshes;
}

std::string toText(TargetScene value) { return value == TargetScene_Current ? "Current" : "New"; }
std::string toText(ObjectAction value) { return value == ObjectAction_Update ? "Update" : "Add"; }

std::string toText(AspectsToUpdate value) {
  if (value == AspectsToUpdate_Textures) return "Textures";
  if (value == AspectsToUpdate_MeshesAndTextures) return "MeshesAndTextures";
  return "Meshes";
}

std::string AppNames::Korvend() { return "Korvend"; }
std::string AppNames::Lumeris() { return "Lumeris"; }
std::string AppNames::Kinevo() { return "Kinevo"; }
std::string AppNames::Tessor() { return "Tessor"; }
std::string AppNames::Orlith() { return "Orlith"; }

} // namespace Conflux
