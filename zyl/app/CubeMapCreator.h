#pragma once

#include <QDialog>
#include <QPalette>
#include <QString>

#include <memory>

class QLineEdit;
class Ui_dlgCMCreator;

namespace zyl {

// The modal dialog "Create Sky Cubemap": the name of a new cube map of the
// model's sky and its six face images. OK checks the name (word characters
// only, not "NONE") and every face (an existing, readable, square image,
// all of one size, no cube map file itself), marking bad fields red and
// listing the reasons in one box, and asks before an existing cube map of
// that name in the skies folder is overwritten. Writing the file is the
// caller's (WriteCubeMap).
//
// GUI thread only.
class CubeMapCreator : public QDialog {
    Q_OBJECT
public:
    CubeMapCreator(const QString& skiesFolder, QWidget* parent = nullptr);
    ~CubeMapCreator() override;

    QString cubeMapName() const;
    void setCubeMapName(const QString& name);
    QString posXFile() const;
    QString negXFile() const;
    QString posYFile() const;
    QString negYFile() const;
    QString posZFile() const;
    QString negZFile() const;
    bool applyAsActive() const;

    // True when nothing is wrong; marks and reports what is.
    bool validate();
    Ui_dlgCMCreator& Form() const { return *m_ui; }
    // Whether the field shows the error colours.
    bool isMarked(const QLineEdit* field) const;

    // Writes the six faces (in the order +x, -x, +y, -y, +z, -z) as the cube
    // map folder/name.dds through the shared graphics device; false when
    // there is no device or the file could not be written.
    static bool WriteCubeMap(const QString& folder, const QString& name, const QString faces[6]);

public slots:
    void accept() override;

private slots:
    void on_bttPosX_clicked();
    void on_bttNegX_clicked();
    void on_bttPosY_clicked();
    void on_bttNegY_clicked();
    void on_bttPosZ_clicked();
    void on_bttNegZ_clicked();
    void on_tfPosX_textChanged();
    void on_tfNegX_textChanged();
    void on_tfPosY_textChanged();
    void on_tfNegY_textChanged();
    void on_tfPosZ_textChanged();
    void on_tfNegZ_textChanged();
    void on_tfName_textChanged();

private:
    void selectImageFile(QLineEdit* field, const QString& caption);
    QLineEdit* face(int index) const;

    std::shared_ptr<Ui_dlgCMCreator> m_ui;
    QString m_skiesFolder;
    QString m_lastImageFolder;
    QPalette m_normal;
    QPalette m_error;
};

} // namespace zyl
