#pragma once

// The script property mapping of vector imports: the import configuration's
// mapping script runs in a private engine of its own, and its global
// function Process(src, trg) fills the target row from the source row, once
// per source row. Only a boolean false skips a row; a throw skips the row and
// stops the import. A configuration without a script of its own is mapped
// by its property mappings as in every program (NativePropertyMapping, as
// plenvia-city, which has no script layer, maps it): a value that a column
// cannot hold is dropped with a warning instead of stopping the import.
//
// The mapping script comes from model data, which may have come from
// someone else, so its engine is the mapping sandbox (Engine::ApiScope::
// Mapping): the language, the value types and the two rows; no files,
// folders, user interface, application, databases, network or include.
// A script that reaches for any of them fails with its ReferenceError.
// Nor may it hold the import forever: a run of the script's top level or of
// one Process call that takes longer than its time limit is stopped and fails
// the import like a throw (on threads with an event loop, as the program's
// imports are).
//
// One object serves one import, on the import's thread; nothing is locked.

#include "pvjavascript_export.h"

#include "IPropertyMapping.h"
#include "NativePropertyMapping.h"

#include <QList>
#include <QScriptProgram>
#include <QScriptValue>

#include <cstdint>
#include <memory>

namespace vlmr {
namespace js {

class Engine;
class MappingTimeLimit;
class VexaRow;

class PVJAVASCRIPT_EXPORT PropertyMapping : public zyl::api::IPropertyMapping {
public:
    // How long the script's top level and each Process call may run, and
    // by how much a run may grow the process's memory (Engine::Memory):
    // the script engine ends the process when an allocation of its fails,
    // so a script that grows without end is stopped well before.
    static constexpr int InitTimeLimitMs = 30000;
    static constexpr int ProcessTimeLimitMs = 10000;
    static constexpr int64_t MemoryLimitBytes = int64_t(512) << 20;

    PropertyMapping();
    // Limits in milliseconds and bytes (tests use small ones).
    PropertyMapping(int initTimeLimitMs, int processTimeLimitMs, int64_t memoryLimitBytes = MemoryLimitBytes);
    ~PropertyMapping() override;
    PropertyMapping(const PropertyMapping&) = delete;
    PropertyMapping& operator=(const PropertyMapping&) = delete;

    bool init(const zyl::api::VexaDataImportConfig* config, const zyl::SchemaInfo& schema, const vexa::Table* source,
              vexa::Row* target) override;
    bool map(const vexa::Row* source, vexa::Row* target) override;
    bool failed() override;
    void cleanup(const vexa::Table* source, vexa::Row* target) override;

    // The private engine between init and cleanup (tests look at its
    // globals); null otherwise.
    Engine* engine() const { return m_engine.get(); }

private:
    void release();

    // The mapping of a configuration without a script of its own.
    std::unique_ptr<zyl::api::NativePropertyMapping> m_native;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<MappingTimeLimit> m_timeLimit;
    int m_initTimeLimitMs = InitTimeLimitMs;
    int m_processTimeLimitMs = ProcessTimeLimitMs;
    int64_t m_memoryLimitBytes = MemoryLimitBytes;
    QScriptValue m_process;
    QScriptValue m_call;
    QScriptProgram m_callProgram;
    std::shared_ptr<VexaRow> m_source;
    std::shared_ptr<VexaRow> m_target;
    QList<QScriptValue> m_arguments;
    // The target's external id column, -1 when it has none.
    int m_externalIdColumn = -1;
    bool m_failed = false;
};

// The factory registered with PropertyMappingRegistry by Initialize.
PVJAVASCRIPT_EXPORT std::shared_ptr<zyl::api::IPropertyMapping> CreatePropertyMapping();

} // namespace js
} // namespace vlmr
