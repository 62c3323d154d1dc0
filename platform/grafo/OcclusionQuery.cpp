/*
 * Wraps one GL samples-passed query. Begin and End must bracket the drawing to be counted; after
 * that the result can be polled with IsResultAvailable or fetched with Result. m_open and m_ended
 * keep calls made out of order from reaching GL.
 */
#include "OcclusionQuery.h"

#include "ContextLock.h"
#include "GLFunctions.h"
#include "GLRuntime.h"

namespace Grafo::Devices {

using detail::GL;

OcclusionQuery::~OcclusionQuery()
{
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::Query, m_query);
}

void OcclusionQuery::Begin()
{
    if (m_open)
        return;
    ContextLock lock;
    // The id is made at the first Begin and reused afterwards, so constructing the object needs no
    // GL context.
    if (!m_query)
        GL().GenQueries(1, &m_query);
    GL().BeginQuery(GL_SAMPLES_PASSED, m_query);
    m_open = true;
}

void OcclusionQuery::End()
{
    if (!m_open)
        return;
    ContextLock lock;
    GL().EndQuery(GL_SAMPLES_PASSED);
    m_open = false;
    m_ended = true;
}

bool OcclusionQuery::IsResultAvailable()
{
    // Before the first End there is no count to ask for, and perhaps no query id.
    if (!m_ended)
        return false;
    ContextLock lock;
    GLint available = 0;
    GL().GetQueryObjectiv(m_query, GL_QUERY_RESULT_AVAILABLE, &available);
    return available != 0;
}

uint64_t OcclusionQuery::Result()
{
    if (!m_ended)
        return 0;
    ContextLock lock;
    GLuint64 count = 0;
    // GL_QUERY_RESULT blocks until the GPU has finished the query; poll IsResultAvailable first to
    // avoid the stall.
    GL().GetQueryObjectui64v(m_query, GL_QUERY_RESULT, &count);
    return count;
}

const Objects::Name* OcclusionQuery::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"OcclusionQuery");
    return name;
}

Objects::AObject* OcclusionQuery::GetInterface(const Objects::Name* name)
{
    return name == OcclusionQuery::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
