#pragma once

// The file system the importer reads a model through (internal to pvybx).
//
// The importer opens a model's main file and the files it names (an OBJ
// file's material libraries, a glTF document's buffers) through it:
//  - A model held in memory is the only file there is: a name it gives
//    reaches neither the disk nor the model's own bytes (the importer's own
//    memory reading opened names from an OBJ file's "mtllib" on disk, and
//    read the OBJ bytes themselves as the material library of a name it
//    could not open).
//  - A model read from its path may name files in its own folder and below,
//    nothing outside it; every file is opened read-only.
//  - An OBJ model's material libraries reach the importer rewritten in a
//    plain form: one statement a line, words separated by single spaces,
//    without comments, control characters or line continuations, and
//    without the statements before the first material (the importer's
//    material reader writes through a missing material when a texture
//    statement comes before any "newmtl", and crashes). A library larger
//    than 64 MiB is not read; the model is refused with that reason.

#include <assimp/IOSystem.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ybx {

class ModelFileSystem : public Assimp::IOSystem {
public:
    // A model in memory, seen by the importer as `name` (not copied: the
    // bytes outlive the read).
    static ModelFileSystem* ForMemory(const std::string& name, const uint8_t* data, size_t size);
    // A model file and the files beside it.
    static ModelFileSystem* ForPath(const std::string& path);

    bool Exists(const char* file) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
    void Close(Assimp::IOStream* file) override;

    // Why the model cannot be read although the importer may have read it
    // (a material library too large), empty when nothing was refused.
    const std::wstring& Refusal() const { return m_refusal; }

    // An OBJ material library in the plain form described above.
    static std::string CleanMaterialLibrary(const std::string& text);

private:
    ModelFileSystem() = default;
    bool IsMain(const std::string& name) const;
    // The absolute, normalised path of a file the model names; empty when
    // it lies outside the model's folder.
    std::string Beside(const std::string& name) const;

    std::string m_main;   // the main file's name (memory) or normalised path
    std::string m_folder; // the main file's folder, normalised (path only)
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    bool m_inMemory = false;
    bool m_obj = false; // the files an OBJ model names are material libraries
    std::wstring m_refusal;
};

} // namespace ybx
