#pragma once

// The theming user interface's tests over a real model made by
// plenvia-city (buildings, roads and water with features, the other
// classes empty): buildings get NULLs in their roof heights and names, a
// few creation dates, and stay without termination dates. The document is
// opened by the framework's application with a view whose highlighting
// holds the theme collection. Message, colour and file dialogs are
// answered through fwtest::ModalAnswers.

#include "../../ModelExplorerTree/tests/ModelExplorerTestSupport.h"
#include "ModalAnswers.h"

#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "Widgets/Theming/ThemingModel.h"
#include "Widgets/Theming/ThemingModelItem.h"

#include "HighlightingManager.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include <sqlite3.h>

namespace themetest {

using ThemePtr = std::shared_ptr<zyl::ThemingItem>;

class Gather : public zyl::IEnumerate<ThemePtr> {
public:
    std::vector<ThemePtr> items;
    bool operator()(const ThemePtr& item) override
    {
        items.push_back(item);
        return true;
    }
};

class ThemingTest : public mxtest::ExplorerTest {
protected:
    void SetUp() override
    {
        mxtest::ExplorerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(prepare(modelPath));
        zyl::DocumentServices::Register<zyl::IThemingModel, zyl::ThemingModel>();
        document = open();
        ASSERT_NE(document, nullptr);
        themes = std::dynamic_pointer_cast<zyl::ThemingModel>(document->Service<zyl::IThemingModel>());
        ASSERT_TRUE(themes);
        ASSERT_TRUE(view);
        themings = view->getHighlightingManager()->getThemings();
        ASSERT_TRUE(themings);
        buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
        ASSERT_TRUE(buildings.isValid());
    }
    void TearDown() override
    {
        themes.reset();
        themings.reset();
        mxtest::ExplorerTest::TearDown();
    }

    // NULLs in roof heights and names, creation dates on every fifth
    // building, no termination date anywhere.
    static bool prepare(const QString& path)
    {
        return exec(path, "UPDATE Buildings SET RoofHeight = NULL WHERE FeatId % 9 = 0;"
                          "UPDATE Buildings SET Name = NULL WHERE FeatId % 11 = 0;"
                          "UPDATE Buildings SET TerminationDate = NULL;"
                          "UPDATE Buildings SET CreationDate = '2021-05-0' || (FeatId % 7 + 1) || 'T10:00:00' "
                          "WHERE FeatId % 5 = 0;");
    }
    static bool exec(const QString& path, const char* sql)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK;
    }

    // A subset below the node, renamed.
    QModelIndex addSubset(const QModelIndex& parent, const QString& name, const QString& expression)
    {
        QModelIndex created;
        explorer->newSubset(created, parent, expression);
        if (!created.isValid())
            return created;
        explorer->setData(created, name, Qt::EditRole);
        // The tree sorts by name; find it again.
        for (int row = 0; row < explorer->rowCount(parent); ++row) {
            const QModelIndex child = explorer->index(row, 0, parent);
            if (child.data().toString() == name)
                return child;
        }
        return QModelIndex();
    }

    zyl::ThemingConfig config(const std::wstring& name, uint32_t buckets, bool enabled = true,
                              const std::wstring& property = L"RoofHeight",
                              zyl::ThemingDistributionType type = zyl::ThemingDistributionType::Equal,
                              const std::wstring& className = L"Buildings") const
    {
        zyl::ThemingConfig c;
        c.themeName = name;
        c.className = className;
        c.propertyName = property;
        c.numBuckets = buckets;
        c.colorPaletteType = zyl::ColorUtil::RGB;
        for (uint32_t i = 0; i < buckets; ++i)
            c.colorPalette.emplace_back(static_cast<unsigned char>(10 + i % 200),
                                        static_cast<unsigned char>(200 - i % 200), 9, 255);
        c.distType = type;
        c.enabled = enabled;
        return c;
    }
    ThemePtr add(const zyl::ThemingConfig& c)
    {
        ThemePtr theme = zyl::ThemingFactory::Instance().Create(document->City()->Db(), c);
        themes->addTheme(theme);
        return theme;
    }
    QModelIndex rowOf(const ThemePtr& theme) const
    {
        QStandardItem* item = themes->getThemeItem(static_cast<uint>(theme->uniqueID()));
        return item ? item->index() : QModelIndex();
    }

    static QStringList comboTexts(const QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    // An answer that records a message box's title and text and presses
    // the button.
    fwtest::ModalAnswer pressBox(QMessageBox::StandardButton button)
    {
        return [this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                boxTexts << QStringLiteral("<not a message box>");
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
            boxTitles << box->windowTitle();
            boxTexts << box->text();
            buttonTexts << (box->button(button) ? box->button(button)->text() : QString());
            box->button(button)->click();
        };
    }

    zyl::ZylDocument* document = nullptr;
    std::shared_ptr<zyl::ThemingModel> themes;
    std::shared_ptr<zyl::Themings> themings;
    QModelIndex buildings;
    QStringList boxTitles;
    QStringList boxTexts;
    QStringList buttonTexts;
};

} // namespace themetest
