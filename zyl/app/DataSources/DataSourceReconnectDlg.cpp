/*
 * Points file-based configurations at source files that have moved. A two-column table lists each
 * distinct source path with its new path, where known; a FileEdit edits the second column, and
 * setData extends one answer to missing files of the same folder. On OK the rows become a map from
 * old to new path, and each configuration has its paths passed through a TranslatePath, set again
 * and saved. The dialog keeps a mere pointer to the caller's configuration list, which therefore
 * has to outlive it.
 */
#include "DataSourceReconnectDlg.h"

#include "AppMessageBox.h"
#include "AtelioMainWindow.h"
#include "DataImportConfig.h"
#include "File.h"
#include "IEnumerate.h"
#include "IEnumeration.h"
#include "Log.h"
#include "StringConvert.h"
#include "VexaException.h"
#include "ui_DataSourceReconnectDlg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zyl {

namespace {

QString ReconnectTr(const char* text)
{
    return QCoreApplication::translate("DataSourceReconnectDlg", text);
}

using PathMap = std::map<std::wstring, std::wstring>;

// The distinct source files of the file-based configurations, old path
// and new path per row ("New" empty while not known).
class FileTableModel : public QAbstractItemModel {
public:
    // Fills the rows once. A file that still exists starts with its own path as the new one, a
    // missing file with an empty cell: if a.tif is present and b.tif is gone, the rows are (a.tif,
    // a.tif) and (b.tif, empty).
    FileTableModel(const DataSourceReconnectDlg::ConfigList& configs, QObject* parent) : QAbstractItemModel(parent)
    {
        // The set gives a file used by several configurations one row, and puts the rows in path
        // order.
        std::set<std::wstring> paths;
        struct Collect : IEnumerate<const wchar_t*> {
            std::set<std::wstring>& paths;
            explicit Collect(std::set<std::wstring>& p) : paths(p) {}
            bool operator()(const wchar_t* const& path) override
            {
                // A null path becomes empty text here and in TranslatePath alike, so both sides of
                // the later lookup agree.
                paths.insert(path ? std::wstring(path) : std::wstring());
                return true;
            }
        } collect(paths);
        for (const auto& config : configs)
            if (config && config->isFileBased())
                config->getSourceFiles(collect);
        for (const std::wstring& path : paths)
            m_rows.emplace_back(path, File::IsFile(path) ? path : std::wstring());
    }

    // The rows with a new path: old -> new.
    PathMap translations() const
    {
        // Rows without a new path are left out, so TranslatePath hands those paths back unchanged.
        // A file that never moved maps to itself, with the same effect.
        PathMap map;
        for (const auto& row : m_rows)
            if (!row.second.empty())
                map[row.first] = row.second;
        return map;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        // The table is flat: a valid parent has no children, and an index outside the two columns
        // or the rows is invalid.
        if (parent.isValid() || row < 0 || row >= int(m_rows.size()) || column < 0 || column > 1)
            return QModelIndex();
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return QModelIndex(); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()))
            return QVariant();
        const auto& row = m_rows[size_t(index.row())];
        const std::wstring& path = index.column() == 0 ? row.first : row.second;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromStdWString(path);
        if (role != Qt::DecorationRole)
            return QVariant();
        static const QString check = QStringLiteral(":/Icons/Import/check.png");
        static const QString cancel = QStringLiteral(":/Icons/Common/Cancel_16.png");
        static const QString missing = QStringLiteral(":/Icons/Import/missing.png");
        // The icon beside the original tells whether that file is still there. The disk is asked
        // on each request, so the icon can change with the next repaint.
        if (index.column() == 0)
            return QIcon(File::IsFile(path) ? check : cancel);
        if (path.empty())
            return QVariant();
        if (!File::IsFile(path))
            return QIcon(cancel);
        // An existing file gets the check mark if it kept its name. For roads.shp, a new path
        // ending in roads.shp is checked, while one ending in streets.shp gets the third icon: it
        // exists but may be a different file.
        return QIcon(File::FileName(path) == File::FileName(row.first) ? check : missing);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.column() != 1 || role != Qt::EditRole || index.row() >= int(m_rows.size()))
            return false;
        auto& edited = m_rows[size_t(index.row())];
        // Stored as typed, whether or not such a file exists; the icon from data() shows the
        // difference.
        edited.second = value.toString().toStdWString();
        // Emptying a cell takes back this row alone. Neighbours filled in by an earlier edit keep
        // their new paths.
        if (edited.second.empty()) {
            Q_EMIT dataChanged(index, index);
            return true;
        }
        // The files that lay beside this one and are still missing are
        // looked for under their names in its new folder.
        const std::wstring oldFolder = File::PathName(edited.first);
        const std::wstring newFolder = File::PathName(edited.second);
        // A bare file name has no folder to search, so the neighbours are left alone.
        if (!newFolder.empty()) {
            // If a.tif and b.tif are both missing from /in, setting the first to /new/a.tif fills
            // the second with /new/b.tif, provided that file exists. Rows that already have a new
            // path, the edited one included, and rows from other folders are skipped.
            for (auto& row : m_rows) {
                if (!row.second.empty() || File::PathName(row.first) != oldFolder)
                    continue;
                const std::wstring moved = File::ConcatPaths(newFolder, File::FileName(row.first));
                if (File::IsFile(moved))
                    row.second = moved;
            }
        }
        // Covers the whole table, since the search may have filled rows before and after the
        // edited one.
        Q_EMIT dataChanged(this->index(0, 0), this->index(rowCount() - 1, 1));
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        if (section == 0)
            return ReconnectTr("Original");
        if (section == 1)
            return ReconnectTr("New");
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractItemModel::flags(index);
        if (index.isValid() && index.column() == 1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

private:
    // Old path first, new path second. No row is added or removed after the constructor, so the
    // row number of an index keeps its meaning.
    std::vector<std::pair<std::wstring, std::wstring>> m_rows;
};

// Edits the "New" column with a FileEdit that knows the original path.
class FileEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The edited cell is in the second column, but the file dialog needs the original path
        // from the first for its start folder and filter.
        const QString oldPath = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
        return new FileEdit(oldPath, parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<FileEdit*>(editor))
            edit->lineEdit()->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<FileEdit*>(editor))
            model->setData(index, edit->lineEdit()->text(), Qt::EditRole);
    }
};

// Takes the source files of one configuration and gives them back in the
// same order, each one found in the map replaced by its new path.
class TranslatePath : public IEnumerate<const wchar_t*>, public IEnumeration<const wchar_t*> {
public:
    // Keeps the pointer only, so the map has to live as long as the translator.
    explicit TranslatePath(const PathMap* map) : m_map(map) {}

    bool operator()(const wchar_t* const& path) override
    {
        const std::wstring text = path ? std::wstring(path) : std::wstring();
        // Compares the whole text exactly, so a path that differs in case or separators is not
        // found and passes through as it came.
        const auto found = m_map->find(text);
        m_paths.push_back(found != m_map->end() ? found->second : text);
        return true;
    }
    bool next(const wchar_t*& item) override
    {
        // The read position moves forward only, so the paths can be read once; accept() makes a
        // new translator for each configuration.
        if (m_read >= m_paths.size())
            return false;
        // Points into m_paths, so the text is valid while the translator lives and takes no
        // further path.
        item = m_paths[m_read++].c_str();
        return true;
    }

private:
    const PathMap* m_map;
    std::vector<std::wstring> m_paths;
    size_t m_read = 0;
};

} // namespace

// --- FileEdit

FileEdit::FileEdit(const QString& oldPath, QWidget* parent)
    : QWidget(parent)
    , m_oldPath(oldPath)
    , m_edit(new QLineEdit(this))
    , m_browse(new QPushButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setObjectName(QStringLiteral("fileEditLine"));
    m_browse->setObjectName(QStringLiteral("fileEditBrowse"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setMaximumWidth(16);
    layout->addWidget(m_edit);
    layout->addWidget(m_browse);
    // Focus given to the editor goes on to the line edit, so the user can type at once.
    setFocusProxy(m_edit);
    connect(m_browse, &QPushButton::clicked, this, &FileEdit::onFileDialog);
}

QString FileEdit::FileFilter(const QString& oldPath)
{
    // completeSuffix is everything after the first dot of the file name: roads.shp gives *.shp,
    // and scan.tar.gz gives *.tar.gz.
    return ReconnectTr("Matching Original (*.%0);;All files (*.*)").arg(QFileInfo(oldPath).completeSuffix());
}

void FileEdit::onFileDialog()
{
    const QString filter = FileFilter(m_oldPath);
    QString chosen;
    if (const OpenFileHook::Function openFile = AppServices::Get<OpenFileHook>()) {
        chosen = openFile(m_oldPath, m_oldPath, filter);
    } else {
        // Through the main window like every dialog of the program, so that
        // a run without dialogs never waits on it.
        QFileDialog dialog(nullptr, m_oldPath, m_oldPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (zyl::AtelioMainWindow::ExecProgramDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // Without a choice the text stays as it was. The Return below is posted all the same, so
    // leaving the file dialog closes the cell editor too.
    if (!chosen.isEmpty())
        m_edit->setText(chosen);
    // The key event is posted, not sent, because the commit it triggers closes the editor this
    // slot belongs to; it arrives after the slot has returned.
    m_edit->setFocus();
    // Return commits the text to the table and closes the editor.
    QApplication::postEvent(m_edit,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("Return")));
}

// --- DataSourceReconnectDlg

DataSourceReconnectDlg::DataSourceReconnectDlg(const ConfigList& configs, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_configs(&configs)
    , m_ui(std::make_shared<Ui_DataSourceReconnectDlg>())
{
    m_ui->setupUi(this);
    // The dialog owns the model and the tree owns the delegate, so Qt's parent chain deletes both.
    m_ui->fileTree->setModel(new FileTableModel(configs, this));
    m_ui->fileTree->setItemDelegateForColumn(1, new FileEditDelegate(m_ui->fileTree));
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &DataSourceReconnectDlg::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &DataSourceReconnectDlg::reject);
}

DataSourceReconnectDlg::~DataSourceReconnectDlg() = default;

// Rewrites each configuration separately: one that fails is logged and listed, and the rest are
// still processed.
void DataSourceReconnectDlg::accept()
{
    // Holds because the constructor set this very model on the tree.
    auto* model = static_cast<FileTableModel*>(m_ui->fileTree->model());
    const PathMap map = model->translations();
    QStringList failed;
    for (const auto& config : *m_configs) {
        if (!config || !config->isFileBased())
            continue;
        try {
            // One object plays both parts: getSourceFiles fills it through operator(), then
            // setSourceFiles drains it through next(). The order is kept, so a configuration of
            // several files gets each path back in its own place.
            TranslatePath translate(&map);
            config->getSourceFiles(translate);
            config->setSourceFiles(translate);
            config->save();
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"The data source " << config->m_name << L" could not be reconnected: "
                                              << A2W_SLOW(e.what()));
            failed << QString::fromStdWString(config->m_name);
        } catch (VexaException* e) {
            ZYL_LOG_ERROR(L"The data source " << config->m_name << L" could not be reconnected: "
                                              << e->GetExceptionMessage());
            // Thrown as a pointer, so it is released here, after its message has been read.
            e->Release();
            failed << QString::fromStdWString(config->m_name);
        } catch (...) {
            ZYL_LOG_ERROR(L"The data source " << config->m_name << L" could not be reconnected.");
            failed << QString::fromStdWString(config->m_name);
        }
    }
    if (!failed.isEmpty()) {
        // The dialog stays open: OK again retries (the paths that were
        // rewritten already pass through unchanged).
        AppMessageBox::Ask(
            QMessageBox::Critical, this, windowTitle(),
            ReconnectTr("These data sources could not be saved:\n%1").arg(failed.join(QLatin1Char('\n'))),
            QMessageBox::Ok);
        return;
    }
    // Reached when no configuration failed. Rows still without a new path don't hold the dialog
    // open; those files keep their old paths.
    QDialog::accept();
}

} // namespace zyl
