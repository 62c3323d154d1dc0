/*
 * Provides a city database with known content, so that tests can work out expected ids, counts and
 * extents by hand. The constructor creates the database in a scratch folder and, unless told
 * otherwise, inserts the buildings through addDoubles(), the same helper that tests use for more
 * features. Each helper opens its own object on the shared database and checks each write with a
 * test expectation. The destructor lets go of the database and its pooled connections before the
 * folder goes.
 */
#pragma once

// A small city model for the feature set, selection, highlighting and theme
// tests: created from the project's schema template in a scratch folder,
// with 20 buildings (ids 1 to 20, roof heights 1 to 20, 5 m squares 10 m
// apart along x) and helpers to add more features.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "Layer.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestPaths.h"

namespace featuremodeltest {

inline std::wstring TemplatePath()
{
    return zyl::A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
}

// Text of an axis-parallel square with its lower left corner at (x, y) and side s. The first
// corner is repeated at the end because a polygon ring must be closed. std::to_wstring writes six
// decimals, so finer differences are lost.
inline std::wstring Square(double x, double y, double s)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " + n(y + s) +
           L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

class FeatureModel {
public:
    explicit FeatureModel(bool withBuildings = true, const char* name = "features") : m_folder(name)
    {
        m_db = std::make_shared<zyl::Database>();
        std::wstring error;
        // EXPECT is used because ASSERT returns from the function, which Google Test does not
        // allow in a constructor; a failure is recorded and construction goes on.
        EXPECT_TRUE(m_db->Create(zyl::A2W_SLOW(m_folder.file("city.sqlite")), nullptr, TemplatePath(), &error))
            << zyl::W2A_SLOW(error);
        if (withBuildings) {
            std::vector<double> heights;
            // Building i gets roof height i, so a filter on RoofHeight can be read as one on ids:
            // RoofHeight < 5.5 selects 1 to 5.
            for (int i = 1; i <= 20; ++i)
                heights.push_back(i);
            ids = addDoubles(L"Buildings", L"RoofHeight", heights);
        }
    }
    ~FeatureModel()
    {
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    const std::shared_ptr<zyl::Database>& db() const { return m_db; }
    short classID(const wchar_t* name) const { return static_cast<short>(m_db->GetClassID(name)); }

    // One feature per value (a NaN value is written as null), placed along
    // x from start; gives the new ids.
    std::vector<int64_t> addDoubles(const wchar_t* cls, const wchar_t* column, const std::vector<double>& values,
                                    double start = 0)
    {
        // The first square begins at start. The 20 buildings reach x = 195, so a start of 200 puts
        // new features clear of them.
        zyl::CityObject o(m_db, cls);
        EXPECT_TRUE(o.isValid());
        std::vector<int64_t> out;
        o.beginBulk();
        double x = start;
        for (double v : values) {
            o.clear();
            // False for NaN alone, the one value that does not equal itself.
            if (v == v)
                EXPECT_TRUE(o.setValue(column, v));
            else
                EXPECT_TRUE(o.setNull(column));
            EXPECT_TRUE(o.setGeometryText(Square(x, 0, 5).c_str()));
            x += 10;
            int64_t id = 0;
            EXPECT_TRUE(o.insert(&id));
            out.push_back(id);
        }
        o.endBulk();
        return out;
    }

    std::vector<int64_t> addTexts(const wchar_t* cls, const wchar_t* column, const std::vector<const wchar_t*>& values)
    {
        // A null pointer in values becomes a null in the column. No geometry is set, unlike in
        // addDoubles().
        zyl::CityObject o(m_db, cls);
        std::vector<int64_t> out;
        for (const wchar_t* v : values) {
            o.clear();
            if (v)
                EXPECT_TRUE(o.setValue(column, v));
            else
                EXPECT_TRUE(o.setNull(column));
            int64_t id = 0;
            EXPECT_TRUE(o.insert(&id));
            out.push_back(id);
        }
        return out;
    }

    void setDouble(const wchar_t* cls, int64_t id, const wchar_t* column, double v)
    {
        // The feature is read before it is changed, so that update() works on the existing row.
        // ASSERT is possible here because the function returns void.
        zyl::CityObject o(m_db, cls);
        ASSERT_TRUE(o.queryAndRead(id));
        ASSERT_TRUE(o.setValue(column, v));
        ASSERT_TRUE(o.update());
    }

    int64_t addLayer(const std::wstring& classNames)
    {
        zyl::Layer layer(m_db);
        layer.clear();
        EXPECT_TRUE(layer.setName(L"layer " + classNames));
        EXPECT_TRUE(layer.setClassNames(classNames));
        int64_t id = 0;
        EXPECT_TRUE(layer.insert(&id));
        return id;
    }

    std::vector<int64_t> ids;

private:
    // Declared before m_db, so it is destroyed after it and the folder outlasts the database.
    plenviatest::ScratchFolder m_folder;
    std::shared_ptr<zyl::Database> m_db;
};

} // namespace featuremodeltest
