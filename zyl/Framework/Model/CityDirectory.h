#pragma once

#include "pvframework_export.h"

#include "BBox.h"

#include <QString>
#include <QStringList>

namespace zyl {

// The summary of a model file that a start page or a chooser shows: the
// model item's name and description, its stored extent, the text of its
// coordinate system (empty when it has none), and the thumbnail picture
// beside it (empty when there is none).
struct PVFRAMEWORK_EXPORT CityInfo {
    QString name;
    QString description;
    BBox<2, double> extent;
    QString thumbnailPath;
    QString coordinateSystem;
};

// A folder that holds city models. A model named N in it is the database
// file "N.sqlite" with its resource folder "N.files" beside it.
//
// Copyable value; no thread of its own (any thread, one object at a time).
class PVFRAMEWORK_EXPORT CityDirectory {
public:
    // The database file extension and the resource folder suffix.
    static constexpr char DatabaseExtension[] = ".sqlite";
    static constexpr char ResourceSuffix[] = ".files";
    // The thumbnail file inside a model's resource folder.
    static constexpr char ThumbnailFileName[] = "Thumbnail.png";

    // A folder text with a character that no path may hold (" * < > ? |)
    // is replaced by an empty folder, with a WARN line.
    explicit CityDirectory(const QString& folder);
    CityDirectory(const CityDirectory&) = default;
    CityDirectory& operator=(const CityDirectory&) = default;
    virtual ~CityDirectory();

    QString cityDirectory() const { return m_folder; }
    // False for an empty folder; true when it exists or could be made (with
    // its missing parents).
    bool checkAndCreateCityDir() const;
    // The absolute path of the model's database file; empty for a name
    // that is no valid model name. ".sqlite" is appended unless the name
    // ends with it (any letter case).
    QString cityPath(const QString& name) const;
    // The absolute path of name + ".files" in the folder (the name is taken
    // as it is).
    QString resourceFolder(const QString& name) const;
    // Reads the summary of the model file at path (opened read-only); false
    // when it is no readable model.
    static bool cityInfo(CityInfo& info, const QString& path);

    // The absolute paths of the "*.sqlite" entries of the folder, sorted by
    // name without regard to case. The argument is not used.
    virtual QStringList availableCityPaths(const QString& unused = QString()) const;
    // Deletes the model's database file and resource folder. A name that
    // is no plain model name (a path separator, "..", or a character that
    // model names may not hold) is refused before anything is deleted. A
    // database file that is not readable and writable is left, with false.
    // Stops at the first failing step.
    virtual bool deleteCity(const QString& name) const;

private:
    QString m_folder;
};

} // namespace zyl
