#pragma once

// The city database for scripts: "vlmr.Db" opens and closes a model
// database file, translates class names and ids, makes selection sets and
// feature sets over the database and describes the city (the text of a
// ModelInfo with the file's path).

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "JsFeatureSet.h"
#include "JsSelectionSet.h"
#include "ObjectWrapper.h"

#include <QString>

#include <memory>

namespace zyl {
class Database;
}

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT Database : public ObjectWrapperWithScriptCtor<Database, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ GetFileName)
    Q_PROPERTY(QString FilesPath READ GetFilesPath)
    Q_PROPERTY(QString ModelInfo READ GetModelInfo)
    Q_PROPERTY(vlmr::js::BBox2d* Extents READ GetExtents)

public:
    static const QString OpenFailedText;
    static const QString SharedCloseText;

    // Shares database, which an open model (or theme) holds too: Close then
    // refuses, so the model's database stays open. Without a database, a
    // new unopened one of its own.
    explicit Database(std::shared_ptr<zyl::Database> database = std::shared_ptr<zyl::Database>());
    ~Database() override;

    const std::shared_ptr<zyl::Database>& database() const { return m_db; }
    bool isShared() const { return m_shared; }

    virtual QString GetFileName() const;
    virtual QString GetFilesPath() const;
    virtual QString GetModelInfo() const;
    virtual BBox2d* GetExtents() const;

public slots:
    // Opens the model file into this object (a new database; the held one
    // stays when the open fails). The schema is always checked by the data
    // library; doSchemaCheck is accepted for scripts' sake.
    virtual bool Open(QString dbFilePath, bool doSchemaCheck);
    virtual void Close();
    virtual QString GetClassName(int classID);
    virtual int GetClassID(QString className);
    // A new selection set over this database (no base filter); null when
    // the core fails.
    virtual SelectionSet* CreateSelectionSet();
    // A new feature set of the class over this database; null for a class
    // id that names no class of the open database, or when the core fails.
    virtual FeatureSet* CreateFeatureSet(int classID);
    virtual QString ToString();

private:
    std::shared_ptr<zyl::Database> m_db;
    bool m_shared = false;
};

} // namespace js
} // namespace vlmr
