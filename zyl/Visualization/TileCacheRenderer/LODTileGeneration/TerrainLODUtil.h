#pragma once

#include <map>
#include <memory>
#include <vector>

#include "AutoPtr.h"
#include "IImage.h"
#include "SBox3.h"
#include "TileCoords.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
}
namespace Grafo::Graphics {
class GroupNode;
}

namespace zyl {

class EffectDefinition;
class EffectManager;
class IDBufferSelection;
class ModelData;
class TileIDData;
struct TileData;

// Terrain level of detail: the content of a parent tile is replaced by one
// impostor, a textured height grid whose colour texture is an orthographic
// top view of the tile's four children. Every impostor also carries an ID
// texture (per pixel the colour code of the local object ID seen there,
// the 32-bit code in the pixel's byte order) with the ID table it refers to,
// so that picking and highlighting keep working on it; when the tile is
// loaded the water mask is derived from that texture.
//
// Records flow bottom-up (TerrainLODCreator): a tile's record is made from
// a snapshot of its own content, a parent's is composed from its four
// children's (each fills one quadrant: children 2 and 3 the upper, northern
// image half, children 0 and 2 the left, western half; image row 0 is the
// north edge, column 0 the west edge), and the impostor model is built from
// the parent's record. Boxes are in tile-set coordinates (origin 0, 0, 0).
//
// Static functions only. No locks: they may run on several threads at once
// on distinct objects; snapshots are serialised by OrthoSnapshot's draw lock.
class PVVISUALIZATION_EXPORT TerrainLODUtil {
public:
    // The level-of-detail record of one tile; a plain value. A record with
    // an ID texture also has ID data, whose highlighting table size encodes
    // the texture; a record with an empty box has no images.
    struct PVVISUALIZATION_EXPORT LODData {
        // Top view, 32 bits per pixel, transparent black where nothing was
        // drawn.
        IImageConstPtr colorImage;
        // Float32 heights of the highest surface per pixel, in the box's
        // coordinates.
        IImageConstPtr depthImage;
        // 32-bit colour codes of the local IDs of idData; 0 for no object.
        IImagePtr idTexture;
        std::shared_ptr<const TileIDData> idData;
        // x and y: the tile's region; z: the height range of its terrain.
        Grafo::Objects::SBox3 box;
    };

    // A parent's four children by child number (TileCoords::getChild). A
    // pointer is never null: a child without a record points at `empty`,
    // which is why the view is neither copied nor assigned.
    struct PVVISUALIZATION_EXPORT ChildrenLODData {
        ChildrenLODData();
        ChildrenLODData(const ChildrenLODData&) = delete;
        ChildrenLODData& operator=(const ChildrenLODData&) = delete;

        const LODData* children[4];
        LODData empty;
    };

    // --- ID textures and ID data

    // The ID texture of a tile that holds an impostor already (texture
    // entry 1 of its first impostor mesh), halved to size x size. False
    // without an impostor mesh (silently), without an ID image (with a
    // warning) or when the image is not 2 size x 2 size (silently);
    // idTexture is then left as it was.
    static bool ExtractIDTexture(const TileData& tile, IImagePtr& idTexture, unsigned int size);
    // Half the width and height, pixel (x, y) taken from (2x, 2y) of level
    // 0: codes are copied, never averaged. Empty for an empty pointer or an
    // image without 32-bit pixels.
    static IImagePtr ShrinkIDTexture(const IImageConstPtr& idTexture);
    // Re-encodes every pixel of level 0 in place: the ID decoded with the
    // old count's table size is mapped through map and encoded with the new
    // count's. An ID outside the map becomes no object (with a warning for
    // each pixel that named one).
    static void RemapIDTexture(const IImagePtr& idTexture, std::vector<unsigned int> map, unsigned int oldCount,
                               unsigned int newCount);
    // Re-encodes every pixel for a new table size, keeping the IDs.
    static void RepairIDTexture(const IImagePtr& idTexture, unsigned int oldCount, unsigned int newCount);
    // Decodes every pixel against the table; in a debug build, pixels
    // naming no entry of the table are counted on the error stream.
    static void ValidateIDTexture(const IImageConstPtr& idTexture, const std::shared_ptr<const TileIDData>& idData);
    // The parent's ID data (the children's tables reduced to features and
    // merged in child order, child k's IDs moved by the counts of the ones
    // before) and, when any child has an ID texture, the parent's size x
    // size ID texture made of the children's h x h textures (h = size / 2)
    // re-encoded for the merged table.
    static void ComposeIDTextures(std::shared_ptr<const TileIDData>& idData, IImagePtr& idTexture, int size,
                                  const LODData* const children[4]);
    // Gives the tile the level-of-detail ID data, with the tile's own
    // table reduced to features after it (per-vertex IDs and placements
    // renumbered; with newColors the vertex ID colours are written again),
    // and appends a copy of the model to its meshes.
    static void CombineIDData(const std::shared_ptr<TileData>& tile, const std::shared_ptr<const TileIDData>& lodIDs,
                              const ModelData& model, bool newColors);
    // Points the four children at their records in the map, or at the
    // view's own empty record. The map must not change while the view is
    // in use.
    static void FillChildrenLODData(ChildrenLODData& children, const std::map<TileCoords, LODData>& records,
                                    const TileCoords& parent);

    // --- Images, boxes and the impostor model

    // A group node over a render list of the tile's meshes (instanced
    // models are left out).
    static Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode>
    CreateLODSnapshotScene(const TileData& tile, Grafo::Devices::AVirtualDevice* device,
                           const std::shared_ptr<const EffectManager>& effects);
    // The tile's region with the height range; empty when zMax < zMin.
    static Grafo::Objects::SBox3 GetImpostorBox(const TileCoords& tile, double rootTileSize, float zMin, float zMax);
    // The tile's region with the scene's height range widened by 0.5 each
    // way; empty for a null scene or one with an empty box.
    static Grafo::Objects::SBox3 GetImpostorBox(Grafo::Graphics::GroupNode* scene, const TileCoords& tile,
                                                double rootTileSize);
    // The parent's region with the height range of the non-empty child
    // boxes (no margin); empty when all four are empty.
    static void ComposeParentImpostorBBox(const Grafo::Objects::SBox3* childBoxes, const TileCoords& parent,
                                          double rootTileSize, Grafo::Objects::SBox3& parentBox);
    // Fills the record from a snapshot of the scene: colour, depth and (for
    // a non-zero idSize) the ID texture re-encoded for the tile's table
    // reduced to features. A scene with nothing to show leaves the record
    // unchanged.
    static void CreateLODData(LODData& record, Grafo::Graphics::GroupNode* scene,
                              const std::shared_ptr<const TileIDData>& tileIDs, Grafo::Devices::AVirtualDevice* device,
                              double rootTileSize, const TileCoords& tile, unsigned int colorSize,
                              unsigned int depthSize, unsigned int idSize, IDBufferSelection* idSelection);
    // The parent's record from its children's: box, colour and depth
    // images, ID data and ID texture. Nothing but the box is set when no
    // child has anything to show.
    static void ComposeParentLODData(LODData& parent, const ChildrenLODData& children, double rootTileSize,
                                     const TileCoords& tile, unsigned int colorSize, unsigned int depthSize,
                                     unsigned int idSize);
    // The children's colour (q x q) and depth (qd x qd) images copied into
    // their quadrants, unscaled. A missing colour image is transparent
    // black, a missing depth image the fill height.
    static void ComposeParentLODImage(const LODData* const children[4], unsigned int colorQuadrant,
                                      unsigned int depthQuadrant, float fillHeight, IImageConstPtr& colorImage,
                                      IImageConstPtr& depthImage);
    // A W x H Float32 depth image becomes a (W + 3) x (H + 3) vertex grid
    // over the box: one vertex on each pixel corner (the mean of the four
    // pixels around it) and a lowered outer ring just outside the box that
    // hides the cracks between neighbouring impostors. False, with the
    // model unchanged, for a missing, empty or non-float image.
    static bool CreateImpostorGrid(const IImageConstPtr& depthImage, const Grafo::Objects::SBox3& box,
                                   ModelData& model);
    // The grid with the impostor material: entry 0 the colour image with
    // DXT5 mip levels, entry 1 the ID texture, both clamped. False, with
    // the model unchanged, when the grid cannot be built.
    static bool CreateImpostorModel(const LODData& record, ModelData& model);

    // --- Water masks

    // An uncompressed one-level image of the ID texture's size: 0xFFFFFFFF
    // where the pixel names an object whose material hint is water, 0
    // elsewhere. Empty when no object of the table is water, or when the ID
    // texture is not an uncompressed 32-bit image (codes cannot be read
    // exactly from a compressed one).
    static std::shared_ptr<IImage> ExtractWaterMask(const IImage& idTexture, const TileIDData& ids);
    // Appends the water mask as texture entry 2 of an impostor material with
    // exactly two entries whose ID texture is loaded; masks wider than 8
    // pixels get DXT5 mip levels. Any other material, or a tile without
    // water, is left unchanged.
    static void AddWaterMask(EffectDefinition& material, const TileIDData& ids);
};

} // namespace zyl
