#pragma once

#include "CellReader.h"

namespace vexadata {

// A reader over rows held in memory.
class MemoryReader : public CellReader {
public:
    static MemoryReader* Create(std::vector<Column> columns, std::vector<std::vector<Cell>> rows,
                                VexaClassDefinition* classDef = nullptr);
    // Reads these rows next, from the first (a closed reader reads again).
    void Restart(std::vector<std::vector<Cell>> rows);

protected:
    using CellReader::CellReader;
    bool FetchRow() override;

private:
    std::vector<std::vector<Cell>> m_rows;
    size_t m_next = 0;
};

} // namespace vexadata
