#include "sff_file_is.h"

#include <stdexcept>
#include <string>

#include "ModelFile.h"

sff_file_is::sff_file_is(const char* path)
{
    // Tiles and models come with the model: a FIFO or a device of their
    // name is refused before it is opened, never waited on.
    zyl::ModelFile::Status status = zyl::ModelFile::Status::Failed;
    std::string reason;
    if (path && *path)
        m_file = zyl::ModelFile::OpenStream(path, &status, &reason);
    if (m_file)
        return;
    if (status == zyl::ModelFile::Status::NotRegular)
        throw std::runtime_error("Failed to open SFF file: it " + reason + ".");
    throw std::runtime_error("Failed to open SFF file.");
}

sff_file_is::~sff_file_is()
{
    std::fclose(m_file);
}

void sff_file_is::rewind()
{
    std::fseek(m_file, 0, SEEK_SET);
}

uint64_t sff_file_is::read(void* destination, uint64_t maxLength)
{
    return std::fread(destination, 1, static_cast<size_t>(maxLength), m_file);
}
