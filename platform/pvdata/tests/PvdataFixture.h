#pragma once

// A scratch folder with a city model created from the project's schema
// template, for the pvdata tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CityDatabase.h"
#include "DbPool.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestPaths.h"

namespace pvdatatest {

inline std::wstring TemplatePath()
{
    return zyl::A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
}

class Model {
public:
    explicit Model(bool create = true) : m_folder("pvdata-model")
    {
        m_file = zyl::A2W_SLOW(m_folder.file("city.sqlite"));
        if (create) {
            m_db = std::make_shared<zyl::Database>();
            std::wstring error;
            EXPECT_TRUE(m_db->Create(m_file, nullptr, TemplatePath(), &error)) << zyl::W2A_SLOW(error);
        }
    }
    ~Model()
    {
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    const std::shared_ptr<zyl::Database>& Db() const { return m_db; }
    void Reset()
    {
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    const std::wstring& File() const { return m_file; }
    const plenviatest::ScratchFolder& Folder() const { return m_folder; }

private:
    plenviatest::ScratchFolder m_folder;
    std::wstring m_file;
    std::shared_ptr<zyl::Database> m_db;
};

} // namespace pvdatatest
