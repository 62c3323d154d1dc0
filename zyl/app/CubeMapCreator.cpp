#include "CubeMapCreator.h"
#include "Utils/DialogRunner.h"

#include "AppMessageBox.h"
#include "DDSFileUtil.h"
#include "GrafoGraphicsShare.h"
#include "ImageUtil.h"
#include "VisualizationUtils/GrafoImageUtil.h"
#include "wexception.h"
#include "ui_CubeMapCreator.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace zyl {

namespace {

// The names the faces are reported by, in the order of the form.
const char* const kReportNames[6] = {"Right image",  "Left image",  "Top image",
                                     "Bottom image", "Front image", "Back image"};

const char kReservedName[] = "NONE";
const char kCubeMapSuffix[] = ".dds";

} // namespace

CubeMapCreator::CubeMapCreator(const QString& skiesFolder, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_dlgCMCreator>())
    , m_skiesFolder(skiesFolder)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_normal = m_ui->tfPosX->palette();
    m_error = QApplication::palette();
    m_error.setColor(QPalette::Base, QColor(255, 0, 0));
}

CubeMapCreator::~CubeMapCreator() = default;

QString CubeMapCreator::cubeMapName() const
{
    return m_ui->tfName->text();
}
void CubeMapCreator::setCubeMapName(const QString& name)
{
    m_ui->tfName->setText(name);
}
QString CubeMapCreator::posXFile() const
{
    return m_ui->tfPosX->text();
}
QString CubeMapCreator::negXFile() const
{
    return m_ui->tfNegX->text();
}
QString CubeMapCreator::posYFile() const
{
    return m_ui->tfPosY->text();
}
QString CubeMapCreator::negYFile() const
{
    return m_ui->tfNegY->text();
}
QString CubeMapCreator::posZFile() const
{
    return m_ui->tfPosZ->text();
}
QString CubeMapCreator::negZFile() const
{
    return m_ui->tfNegZ->text();
}
bool CubeMapCreator::applyAsActive() const
{
    return m_ui->cbApplyAsActive->isChecked();
}

QLineEdit* CubeMapCreator::face(int index) const
{
    QLineEdit* const fields[6] = {m_ui->tfPosX, m_ui->tfNegX, m_ui->tfPosY, m_ui->tfNegY, m_ui->tfPosZ, m_ui->tfNegZ};
    return fields[index];
}

bool CubeMapCreator::isMarked(const QLineEdit* field) const
{
    return field->palette().color(QPalette::Base) == m_error.color(QPalette::Base);
}

void CubeMapCreator::selectImageFile(QLineEdit* field, const QString& caption)
{
    const QString filter = tr("Image Files") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.dds)") +
                           QStringLiteral(";;") + tr("All Files") + QStringLiteral(" (*.*)");
    QString start = m_lastImageFolder;
    if (start.isEmpty() && QFileInfo(field->text()).isFile())
        start = QFileInfo(field->text()).absolutePath();
    const QString file = zyl::DialogRunner::OpenFileName(this, caption, start, filter);
    if (file.isEmpty() || file == field->text())
        return;
    field->setText(file);
    m_lastImageFolder = QFileInfo(file).absolutePath();
}

bool CubeMapCreator::validate()
{
    bool ok = true;
    static const QRegularExpression word(QStringLiteral("\\A\\w+\\z"));
    const QString name = cubeMapName();
    if (!word.match(name).hasMatch() || name.compare(QLatin1String(kReservedName), Qt::CaseInsensitive) == 0) {
        m_ui->tfName->setPalette(m_error);
        ok = false;
    }
    QStringList reports;
    int reference = -1; // the side of the first square face that loads
    for (int i = 0; i < 6; ++i) {
        QLineEdit* field = face(i);
        const QString path = field->text();
        if (path.isEmpty()) {
            field->setPalette(m_error);
            ok = false;
            continue;
        }
        QString reason;
        if (!QFileInfo(path).isFile()) {
            reason = tr("File not found.");
        } else if (path.endsWith(QLatin1String(kCubeMapSuffix), Qt::CaseInsensitive) &&
                   DDSFileUtil::IsCubeMap(path.toStdWString())) {
            reason = tr("Corrupted or unknown image format.");
        } else {
            IImagePtr image;
            try {
                image = ImageUtil::Load(path.toStdWString(), IImage::Unknown);
            } catch (const wexception&) {
                image.reset();
            }
            if (!image) {
                reason = tr("Corrupted or unknown image format.");
            } else if (image->width() != image->height()) {
                reason = tr("Width and height must be equal.");
            } else if (reference < 0) {
                reference = static_cast<int>(image->width());
            } else if (static_cast<int>(image->width()) != reference) {
                reason = tr("Dimensions must be equal to the dimenions of the first input file.");
            }
        }
        if (reason.isEmpty())
            continue;
        field->setPalette(m_error);
        ok = false;
        reports << QStringLiteral("\n   ") + tr(kReportNames[i]) + QStringLiteral(": ") + reason;
    }
    if (!reports.isEmpty())
        AppMessageBox::Ask(QMessageBox::Warning, this, tr("Invalid Input Images"),
                           tr("Cubemap creation failed due to invalid image file entries: \n") +
                               reports.join(QString()),
                           QMessageBox::Ok, QMessageBox::Ok);
    return ok;
}

void CubeMapCreator::accept()
{
    if (!validate())
        return;
    QStringList names;
    const QFileInfoList files =
        QDir(m_skiesFolder).entryInfoList(QStringList{QStringLiteral("*.dds")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        QString base = file.fileName();
        base.chop(static_cast<int>(sizeof(kCubeMapSuffix) - 1));
        names << base;
    }
    if (names.contains(cubeMapName(), Qt::CaseSensitive)) {
        const auto answer =
            AppMessageBox::Ask(QMessageBox::Question, this, QString(),
                               tr("A cubemap with the given name already exists.\nOverwrite the existing file?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
    }
    QDialog::accept();
}

bool CubeMapCreator::WriteCubeMap(const QString& folder, const QString& name, const QString faces[6])
{
    GrafoGraphicsShare* share = GrafoGraphicsShare::Instance();
    if (!share || !share->device())
        return false;
    GrafoImageUtil::CubeMapPlaneImages images;
    for (int i = 0; i < 6; ++i)
        images.faces[i] = faces[i].toStdWString();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QLatin1String(kCubeMapSuffix));
    try {
        return GrafoImageUtil::createAndStoreCubeMapAsDDS(images, share->device().get(), path.toStdWString(), true);
    } catch (const wexception&) {
        return false;
    }
}

void CubeMapCreator::on_bttPosX_clicked()
{
    selectImageFile(m_ui->tfPosX, tr("Set positive x image for right plane of the sky box"));
}
void CubeMapCreator::on_bttNegX_clicked()
{
    selectImageFile(m_ui->tfNegX, tr("Set negative x image for left plane of the sky box"));
}
void CubeMapCreator::on_bttPosY_clicked()
{
    selectImageFile(m_ui->tfPosY, tr("Set positive y image for top plane of the sky box"));
}
void CubeMapCreator::on_bttNegY_clicked()
{
    selectImageFile(m_ui->tfNegY, tr("Set negative y image for bottom plane of the sky box"));
}
void CubeMapCreator::on_bttPosZ_clicked()
{
    selectImageFile(m_ui->tfPosZ, tr("Set positive z image for front plane of the sky box"));
}
void CubeMapCreator::on_bttNegZ_clicked()
{
    selectImageFile(m_ui->tfNegZ, tr("Set negative z image for back plane of the sky box"));
}
void CubeMapCreator::on_tfPosX_textChanged()
{
    m_ui->tfPosX->setPalette(m_normal);
}
void CubeMapCreator::on_tfNegX_textChanged()
{
    m_ui->tfNegX->setPalette(m_normal);
}
void CubeMapCreator::on_tfPosY_textChanged()
{
    m_ui->tfPosY->setPalette(m_normal);
}
void CubeMapCreator::on_tfNegY_textChanged()
{
    m_ui->tfNegY->setPalette(m_normal);
}
void CubeMapCreator::on_tfPosZ_textChanged()
{
    m_ui->tfPosZ->setPalette(m_normal);
}
void CubeMapCreator::on_tfNegZ_textChanged()
{
    m_ui->tfNegZ->setPalette(m_normal);
}
void CubeMapCreator::on_tfName_textChanged()
{
    m_ui->tfName->setPalette(m_normal);
}

} // namespace zyl
