#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vexasqlite {

// The statements of ended queries, by SQL text, for the next query of the
// same text. At most `Capacity` stay; a new one pushes out the one that
// ended longest ago, so texts asked in turn (one query per class of a
// model, tile after tile) stay while texts made once come and go. One text
// may be kept more than once: two readers of it ended.
template <class Statement, size_t Capacity = 64>
class EndedQueries {
public:
    // The statement kept last for the text, taken out; empty (a
    // default-constructed Statement) when none is kept.
    Statement take(std::string const& sql)
    {
        auto const found = std::find_if(m_kept.rbegin(), m_kept.rend(), [&](Entry const& e) { return e.sql == sql; });
        if (found == m_kept.rend())
            return Statement();
        Statement statement = std::move(found->statement);
        m_kept.erase(std::next(found).base());
        return statement;
    }
    void keep(std::string sql, Statement statement)
    {
        if (m_kept.size() >= Capacity)
            m_kept.erase(m_kept.begin());
        m_kept.push_back({std::move(sql), std::move(statement)});
    }
    void clear() { m_kept.clear(); }
    size_t size() const { return m_kept.size(); }

private:
    struct Entry {
        std::string sql;
        Statement statement;
    };
    std::vector<Entry> m_kept; // the one ended last at the back
};

} // namespace vexasqlite
