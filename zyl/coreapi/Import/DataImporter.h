#pragma once

#include "pvcoreapi_export.h"

#include "BBox.h"
#include "EarlierFeatures.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VexaFilter;

namespace zyl {

class CityObject;
class CompositeTransform;
class DeferredInsertJournal;
class GeometryBuffer;
class SRSCoordSys;

namespace api {

struct DataImportConfig;

// One import of one import configuration into the configuration's model:
// how source coordinates become model coordinates, how a re-import replaces
// what an earlier import of the same source wrote, and what the run locks
// and commits. Reading the source is the subclasses' (srcExtent, impl).
//
// impl runs inside the run's transaction, on the calling thread: every
// record accessor it makes for the model on that thread writes into it.
// Importers therefore begin no transaction of their own (beginBulk would
// fail, as one is open); Table::BeginWrite still keeps the write commands
// between rows.
//
// A run (execute) pauses the tile cache updater (ITileCacheUpdater), takes
// the process-wide recursive import lock and opens one transaction on the
// calling thread's connection to the model. In it, the ids and external ids
// of the source's earlier features of the target class are read (those
// whose data-source id is the source's GUID, or the invalid marker that
// names the source), impl writes (commit updates an earlier feature in
// place by external id, writing it only where its values change, or
// inserts), and the earlier features it did not update are removed; the
// model's extent (its City record) grows over the source's features, so
// that a model made by imports alone has an area to generate. Only then is
// the transaction committed and a model version "Commit imported data."
// made. A run that finds the earlier features as they were writes none of
// them, so their change journal stays empty and no version is made.
//
// When impl fails, throws or is cancelled, or the model refuses to store a
// feature (a constraint, a trigger), the transaction is rolled back and the
// source's resource folder is put back as it was: the model is left exactly
// as before the run, execute returns false and the counts and the affected
// area are as before. The lock and the pause end on every path.
//
// A version says what it holds: the run first makes the versions of changes
// stored earlier whose version was not made (and imports nothing when one
// still cannot be made), stores nothing when the record that announces its
// own version cannot be written, and when its version cannot be made after
// its features were stored (a full disk) keeps that record, so that the
// version is made under its own message later (versionMissing).
//
// Owned by a shared pointer made for the concrete kind (no virtual
// destructor at this level); the configuration outlives it.
class PVCOREAPI_EXPORT DataImporter {
public:
    explicit DataImporter(const DataImportConfig* config);

    // The result of impl, or false when setup fails. bookkeeping (may be
    // empty) is the caller's own writing for a successful run, such as the
    // configuration's record with its date of import: it runs inside the
    // run's transaction after the sweep, so that the version the run
    // commits holds it and the run leaves nothing uncommitted; when it
    // answers false the run fails.
    bool execute(const std::function<bool()>& bookkeeping = nullptr);
    // Says that no feature of the model can belong to the source: its GUID
    // was made for a configuration that was never stored. The next run then
    // neither searches the class for earlier features of the source nor
    // reads more than its own new features for their extent, so that its
    // work grows with the source, not with the class it imports into.
    void setNewSource() { m_newSource = true; }
    const BBox<2, double>& affectedArea() const { return m_affectedArea; }
    uint64_t inserted() const { return m_inserted; }
    // Earlier features of the source that an update wrote with other values
    // (or whose files the run wrote anew with other bytes: the features of
    // a run whose resource folder changed, when their rows did not).
    uint64_t updated() const { return m_updated; }
    // Earlier features of the source that the run found as they were, rows
    // and files: kept, and not counted as updated.
    uint64_t unchanged() const { return m_unchanged; }
    uint64_t removed() const { return m_removed; }
    // True when the current (or last) run changed a feature of the model:
    // it inserted or removed one, or an update wrote other values than the
    // feature held. A re-import of an unchanged source changes none; the
    // bookkeeping reads it to leave such a source's record as it was, so
    // that the run makes no new version.
    bool changedFeatures() const { return m_changed; }

    // The extent of the whole source in source coordinates and units;
    // empty when the source holds nothing.
    virtual BBox<3, double> srcExtent() const = 0;

    // True when the last run stopped because the user cancelled it.
    bool wasCancelled() const { return m_cancelled; }
    // True when the last run stored its features but could not make their
    // version (a full disk): the run counts as done, and the version is
    // made before the next change of the model is stored, or at its next
    // open.
    bool versionMissing() const { return m_versionMissing; }

    // The data-source id of features that an interrupted run of a source
    // left marked invalid: this text, ":" and the source's GUID. A run of
    // the source takes them as its earlier features.
    static const wchar_t* InvalidMarker() { return L"INVALID"; }

protected:
    ~DataImporter();

    virtual bool impl() = 0;
    // Checks the configuration and builds the source-to-model transform.
    bool setup();
    // Writes one model object: updated in place when an earlier feature of
    // the source has its external id, else inserted.
    void commit(CityObject& object);
    // Makes the geometry XYZ when the run is 3D, then transforms it.
    void geoTransform(GeometryBuffer& geometry) const;
    // A resource file of this data source: the relative name that objects
    // store and the absolute path to write (the folder is made).
    void internalResourceName(const std::wstring& name, std::wstring& relative, std::wstring& absolute);
    std::shared_ptr<SRSCoordSys> sourceCS() const;
    double scale(double value) const;
    // True when the run writes 3D geometry (set by setup: the placement
    // gives a height or the offset moves z).
    bool is3D() const { return m_3d; }
    // A subclass whose impl stops on the user's request says so before it
    // returns false.
    void setCancelled() { m_cancelled = true; }
    // A subclass that rewrote files its features name (raster tiles beside
    // the resource folder) says so when they differ from the earlier ones:
    // the run then counts as a change though its records are the same, and
    // the features it found as they were count as updated.
    void setChangedFiles() { m_changedFiles = true; }
    // A subclass whose features reach past an area on purpose (a texture
    // clipped to the model's extent keeps a margin of cells beyond it) says
    // so: the run grows the model's extent inside the area only, so that
    // importing the source again clips it the same way. An empty area: no
    // limit.
    void limitExtentGrowth(const BBox<2, double>& area) { m_extentLimit = area; }
    // True when the two folders hold the same files with the same bytes
    // (two missing folders are the same).
    static bool SameFiles(const std::wstring& folderA, const std::wstring& folderB);

    const DataImportConfig* config() const { return m_config; }
    const std::shared_ptr<CompositeTransform>& transform() const { return m_transform; }

private:
    // impl, with every exception turned into false (and logged).
    bool runImpl();
    // Fills m_earlier from the source's features (the filter) and those an
    // interrupted run left marked; false when they cannot be read.
    bool indexEarlier(VexaFilter* source);
    // Removes the earlier features the run did not keep: their count, or
    // -1 when they cannot be removed.
    int64_t removeUnkept(CityObject& features);
    // Grows the extent of the run's inserted features over the object just
    // inserted.
    void growInsertedExtent(CityObject& object);

    const DataImportConfig* m_config;
    std::shared_ptr<CompositeTransform> m_transform;
    bool m_3d = false;
    BBox<2, double> m_affectedArea;
    uint64_t m_inserted = 0;
    uint64_t m_updated = 0;
    uint64_t m_unchanged = 0;
    uint64_t m_removed = 0;
    bool m_changed = false;
    // The run wrote the files of its features anew with other bytes.
    bool m_changedFiles = false;
    bool m_cancelled = false;
    bool m_versionMissing = false;
    // The model refused to store a feature the run wrote.
    bool m_refusedWrite = false;
    // During a run that found features of the source in the model: those
    // features, which commit updates by id instead of searching the class
    // for every object.
    bool m_reimport = false;
    EarlierFeatures m_earlier;
    bool m_newSource = false;
    // The smallest id the run inserted; 0 before the first insert.
    int64_t m_firstInserted = 0;
    // During a run that found no features of the source: the journal of
    // the target class, written once after the inserts; else null.
    DeferredInsertJournal* m_journal = nullptr;
    // The extent of the geometries the run inserted into the target class,
    // grown as each is inserted; not known once a geometry's box could not
    // be found as the model's extent query finds it, or a feature went into
    // another class (the model is asked then).
    BBox<2, double> m_insertedExtent;
    bool m_insertedExtentKnown = true;
    BBox<2, double> m_extentLimit;
};

} // namespace api
} // namespace zyl
