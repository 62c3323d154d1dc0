#pragma once

#include "pvframework_export.h"

#include "BookmarkInfo.h"
#include "Utils/FileExtensionRegistry.h"
#include "VEXA2Bookmarks.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

namespace Navora {
class Storyboard;
}

namespace Ui {
class VEXA2BookmarksDialog;
}

namespace zyl {

class GrafoView;
class ZylDocument;

// "Import Bookmarks": the user picks a point data file, checks its
// coordinate system and maps the file's attributes to the values of each
// camera bookmark (name, order, height, tilt, rotation, speed or duration,
// pause). OK reads the bookmarks into the caller's list with
// VEXA2Bookmarks::LoadFile in the model's system; inputs that are wrong or
// a file that cannot be read are listed in a "Configuration Error" box and
// the dialog stays open, with nothing added to the list.
//
// The static import commands run the whole import: the dialog, the
// confirmation of large files and the new camera-path sequence of the
// storyboard. GUI thread only.
class PVFRAMEWORK_EXPORT VEXA2BookmarksDialog : public QDialog {
    Q_OBJECT
public:
    VEXA2BookmarksDialog(std::vector<Navora::BookmarkInfo>& bookmarks, ZylDocument* document, QWidget* parent = nullptr,
                         const QString& path = QString());
    ~VEXA2BookmarksDialog() override;

    // The file types the import reads: ".db", ".sdf", ".sqlite", ".shp".
    static FileExtensionRegistry::FileExts SupportedExtensions();

    // The import of a chosen file into the view's storyboard: the dialog
    // over the file, then, for more than 100 bookmarks, the user's
    // confirmation, and a new camera-path sequence named after the file.
    // Everything it has to say it shows in message boxes.
    static void ImportBookmarkShapefile(GrafoView* view, ZylDocument* document, const QString& path);
    // The same into any storyboard (the current camera comes from its
    // camera operations, when it has some); dialogs and messages are
    // parented to parent. True when a sequence was added.
    static bool ImportBookmarkFile(QWidget* parent, ZylDocument* document, const QString& path,
                                   Navora::Storyboard& storyboard);
    // The storyboard's "Import bookmarks" button of a document view: a
    // storyboard file (".xml") is read into the storyboard, any other
    // supported file is imported as bookmarks. Does nothing for a view
    // without a document or navigation.
    static void ImportFromStoryboard(GrafoView* view);

    // The form's values into config (the file, its system, the
    // expressions, the timing); the model's system and origin are left.
    void getResult(VEXA2Bookmarks::Config& config) const;
    const Ui::VEXA2BookmarksDialog& form() const;

signals:
    void extentChanged();

public slots:
    void chooseFile();
    // Binds the file of the path field: its system and attributes; true
    // when the settings are enabled now. The same path twice in a row does
    // nothing the second time.
    bool onFileChosen();
    void onSetSpeedChecked(bool speed);
    void accept() override;

protected:
    void setSettingsEnabled(bool enabled);
    void clearEntries();
    void setDefaultMappings();

private:
    std::shared_ptr<Ui::VEXA2BookmarksDialog> ui;
    ZylDocument* m_document;
    QString m_lastFileName;
    std::vector<Navora::BookmarkInfo>& m_bookmarks;
};

} // namespace zyl
