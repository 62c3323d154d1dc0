#pragma once

#include <memory>
#include <string>

#include "BBox.h"
#include "IEnumerate.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace Grafo::Graphics {
class ARenderNode;
}

namespace zyl {

// Where a model's placement puts its origin, measured on the box of the
// model in the program's axes (Z up).
enum class AnchorType : int {
    LocalOrigin = 0,   // the file's origin stays
    Center2D = 1,      // centre of the box in X and Y, bottom in Z
    Center3D = 2,      // centre of the box
    LowerLeftFront = 3 // minimum corner of the box
};

// The base-texture blend mode that every textured material of a model gets.
enum class OverrideTextureBlendMode : int {
    None = 0,     // each material keeps its own
    Modulate = 1, // the graphics layer's blend mode 0
    Decal = 2     // blend mode 1 (any other non-zero value acts the same)
};

struct YbxMeshPriv;
struct YbxModelData;

// One 3D model file on disk (any the scene reader takes: ".ybx", ".obj", ...)
// with the placement options the user sets: axis conversion to Z up,
// anchor, scaling, rotation and translation; the winding order and the
// texture blend mode can be overridden.
//
// The model is read on the CPU (once per file for every handle that shares
// it) for its box and for writing it as an SFF model file: neither needs a
// display or a graphics device. For drawing, getRenderNode loads the file
// into a render node (a group of the file's geometry nodes) on the live
// graphics device, with the placement as the render node's world matrix.
//
// A YbxMesh is a handle: copies share one model, its options and its render
// node. YbxMeshCache hands each caller a handle of its own over a shared
// model. Options set before the render node is loaded apply when it is.
//
// No lock: one caller at a time uses a handle and its render node.
class PVVISUALIZATION_EXPORT YbxMesh {
public:
    explicit YbxMesh(const std::wstring& path);
    YbxMesh(const YbxMesh& other);
    YbxMesh& operator=(const YbxMesh& other);
    virtual ~YbxMesh();

    // The model file extensions, those of the scene reader in its order
    // (".ybx", ".fbx", ".obj", ...); stops when the receiver returns false.
    static void GetExtensions(IEnumerate<const wchar_t*>& receiver);

    const wchar_t* getFilename() const;
    AnchorType getAnchorType() const;
    Vec<3, float> getTranslation() const;
    Vec<3, float> getScaling() const;
    Vec<3, float> getRotation() const;
    bool getFlipYZ() const;
    bool getInvertAxisSign() const;
    bool getInvertWindingOrder() const;
    OverrideTextureBlendMode getOverrideTextureBlendMode() const;

    // Store and rebuild the placement (also when unchanged). Rotation in
    // degrees about X, Y and Z.
    void setTranslation(const Vec<3, float>& translation);
    void setScaling(const Vec<3, float>& scaling);
    void setRotation(const Vec<3, float>& rotation);
    // Store and rebuild only on a change.
    void setAnchorType(AnchorType anchor);
    void setFlipYZ(bool flip);
    void setInvertAxisSign(bool invert);
    // On a change turn every triangle once more.
    void setInvertWindingOrder(bool invert);
    // On a change apply or undo the override.
    void setOverrideTextureBlendMode(OverrideTextureBlendMode mode);

    // Loads the graphics nodes on the first call (a graphics device must
    // live); null when the file yields no geometry. The node lives as long
    // as the mesh unless the caller takes a reference.
    Grafo::Graphics::ARenderNode* getRenderNode() const;
    // The placed model's box; empty when the file yields no geometry.
    BBox<3, double> getBounds() const;
    // Gives meshes with see-through textures back faces.
    void addBillboardBackFaces();

    // Writes the placed model as a compressed SFF model file at target and
    // its textures beside it (as PNG or JPEG, sides raised to powers of
    // two). With recentre, the model's box centre goes to x = y = 0 and its
    // bottom to z = 0. With keepTextureFolders, textures keep the folders
    // below the model's folder that the file names them in; otherwise they
    // go flat into the target's folder. Written from the model read on the
    // CPU, with the content the graphics nodes would give (no display or
    // graphics device needed). False, touching no file, when the file yields
    // no geometry, with the reason in error when given. A target that
    // cannot be created throws std::runtime_error (the SFF writer's errors
    // are not caught).
    bool createSffFile(const std::wstring& target, bool recentre, bool keepTextureFolders,
                       std::wstring* error = nullptr);

protected:
    // Rebuilds the placement matrix of a loaded model.
    void updateScene() const;

private:
    friend class YbxMeshCache;
    // A new handle with default options over a model already shared.
    explicit YbxMesh(std::shared_ptr<YbxModelData> model);

    std::shared_ptr<YbxMeshPriv> m_priv;
};

} // namespace zyl
