/*
 * Loads small tool definition files into DrawToolSettings and checks the values read, the
 * fallbacks and the refusals. Tool() builds the XML text, write() stores it in the test's folder,
 * and the constructor or loadFromFile reads it back against a schema found in the model's styles
 * folder. SetUp therefore has to open a model and copy the schema there before a test loads
 * anything. A file that breaks the schema ends in a std::runtime_error, while an odd value that
 * the schema lets through falls back by the rule of its attribute.
 */
#include "DocumentTestSupport.h"

#include "Tools/DrawTools/DrawToolSettings.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <climits>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

using zyl::DrawToolSettings;

// A definition file's text in the tools' namespace.
std::string Tool(const std::string& toolAttributes, const std::string& styleAttributes, bool withStyle = true)
{
    // Both attribute strings go in as they are, with no escaping, so callers pass complete
    // name="value" pairs that are already valid XML.
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tool xmlns=\"") +
                       DrawToolSettings::Namespace() + "\" " + toolAttributes + ">\n";
    // Without the style the element is missing altogether, which is not the same as a MarkupStyle
    // that has no attributes.
    if (withStyle)
        text += "  <MarkupStyle " + styleAttributes + "/>\n";
    return text + "</Tool>\n";
}

} // namespace

// Gives each test an open model whose styles folder holds the draw tool schema.
class DrawToolSettingsTest : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        doctest::DocumentTest::SetUp();
        // A folder with a blank: the schema's location escapes it.
        model = application->OpenCityModel(makeModel(QStringLiteral("Draw Tools")), QString());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use model
        // without checking it.
        ASSERT_TRUE(model);
        // The name is appended without a separator, so the styles folder's path has to end in one.
        const QString schemaFolder = model->GetStylesDataFolder() + QStringLiteral("draw_tools");
        ASSERT_TRUE(QDir().mkpath(schemaFolder));
        // QFile::copy does not overwrite: it returns false if the schema is already in the folder,
        // and the assertion then stops the test.
        ASSERT_TRUE(QFile::copy(QString::fromStdString((std::filesystem::path(PLENVIA_SOURCE_DIR) / "resources" /
                                                        "draw_tools" / "zyl_draw_tool.xsd")
                                                           .string()),
                                schemaFolder + QStringLiteral("/zyl_draw_tool.xsd")));
    }
    void TearDown() override
    {
        // The model is let go before the base fixture takes down what it was opened with.
        model.reset();
        doctest::DocumentTest::TearDown();
    }

    // All texts go to the same tool.xml, so a file has to be loaded before the next write replaces
    // it. Callers take c_str() of the returned temporary, which lasts until the end of the full
    // expression and so covers the load.
    std::wstring write(const std::string& text)
    {
        const QString path = folder() + QStringLiteral("/tool.xml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), qint64(text.size()));
        // Closing flushes the text; the loader opens the file by its path and would otherwise miss
        // what is still buffered.
        file.close();
        return path.toStdWString();
    }

    std::shared_ptr<zyl::ModelCity> model;
};

TEST_F(DrawToolSettingsTest, ClassTypesGiveTheirDefaults)
{
    struct Case {
        const char* className;
        zyl::ClassType type;
        const wchar_t* modelStyle;
        bool singleFeature;
    };
    // The name in the file and the class type need not match: "Trees" gives vegetation,
    // "Transportation" gives roads. A null modelStyle means that the class has no default style.
    const Case cases[] = {
        {"Buildings", zyl::ClassTypeBuildings, nullptr, false},
        {"Trees", zyl::ClassTypeVegetation, L"Vegetation_3D_Models:Hedge_Large", true},
        {"CityFurniture", zyl::ClassTypeCityFurniture, L"City_Furniture:Bike_Stand_Bar", true},
        {"WaterCovers", zyl::ClassTypeWaterAreas, L"WaterAreaStyles:SplinedWater", false},
        {"Coverages", zyl::ClassTypeCoverages, L"Land_Cover:Mat_BorderStone", false},
        {"Transportation", zyl::ClassTypeRoads, nullptr, false},
        {"Markups", zyl::ClassTypeMarkups, nullptr, false},
        {"NoSuchClass", zyl::ClassTypeNone, nullptr, false},
    };
    for (const Case& c : cases) {
        // Set up before the load, so that it is in place when the settings report an unknown
        // class.
        zyltest::LogCapture log;
        const DrawToolSettings settings(model, write(Tool("Name=\"t\" GeometryType=\"VexaGeometryType_Polygon\"",
                                                          std::string("BaseAssetType=\"") + c.className + "\""))
                                                   .c_str());
        // The name is kept as written even when no class type is found for it, as with
        // NoSuchClass.
        EXPECT_EQ(settings.className(), QString(c.className).toStdWString()) << c.className;
        EXPECT_EQ(settings.classType(), c.type) << c.className;
        EXPECT_EQ(settings.supportsSingleFeatureMode(), c.singleFeature) << c.className;
        // A std::wstring must not be built from a null pointer, so the classes without a style
        // compare the pointer itself.
        if (c.modelStyle)
            EXPECT_EQ(std::wstring(settings.modelStyle()), c.modelStyle) << c.className;
        else
            EXPECT_EQ(settings.modelStyle(), nullptr) << c.className;
        // Checks both directions: the message must appear for the unknown class and must be absent
        // for the known ones.
        EXPECT_EQ(log.contains("Unknown class: NoSuchClass"), c.type == zyl::ClassTypeNone) << c.className;
        EXPECT_EQ(settings.geometryType(), VexaGeometryType_Polygon);
        EXPECT_EQ(settings.name(), L"t");
    }
}

TEST_F(DrawToolSettingsTest, AttributesAreReadByTheirRules)
{
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const DrawToolSettings&)> check;
    };
    // Every text here has to pass the schema, so the bad numbers really reach the attribute
    // readers. Colours are hexadecimal digits without a prefix: "336699" leaves the alpha byte at
    // 0, while "0xFF00FF00" yields 0 altogether. Geometry names must match exactly; one trailing
    // blank is enough to give None.
    const std::vector<Case> cases = {
        {"no style", Tool("Name=\"plain\" ButtonRegular=\":/b.png\"", "", false),
         [](const DrawToolSettings& s) {
             EXPECT_EQ(s.className(), std::wstring());
             EXPECT_EQ(s.classType(), zyl::ClassTypeNone);
             EXPECT_EQ(s.scaleX, 1.0);
             EXPECT_EQ(s.scaleY, 1.0);
             EXPECT_EQ(s.fillScale, 1.0);
             EXPECT_EQ(s.smoothParam, 0.0);
             EXPECT_FALSE(s.needsSmoothing());
             EXPECT_EQ(s.argb, 0u);
             EXPECT_EQ(s.heightOffset, 0.5);
             EXPECT_TRUE(s.flag);
             EXPECT_EQ(std::wstring(s.uiButton()), L":/b.png");
             EXPECT_EQ(s.geometryType(), VexaGeometryType_None);
             EXPECT_EQ(s.snapType(), 0);
             EXPECT_EQ(s.snapDistance(), 0.0);
             // NaN stands for "no height" and compares unequal even to itself, so it takes isnan
             // to test for it.
             EXPECT_TRUE(std::isnan(s.height())) << "no height of its own";
         }},
        {"numbers",
         Tool("", "ScaleX=\" 2.5m\" ScaleY=\"+3\" FillScale=\"1e1\" SmoothParam=\"0.25\" "
                  "HeightOffset=\"-1.5\" SnapType=\"6\" SnapDistance=\"0.75\" StrokeFile=\"s.png\" "
                  "FillFile=\"f.png\" Height=\"12.5\""),
         [](const DrawToolSettings& s) {
             // Reading skips leading blanks and stops at the first character that does not belong
             // to the number: " 2.5m" gives 2.5. A sign and an exponent are accepted, so "+3" is 3
             // and "1e1" is 10.
             EXPECT_EQ(s.scaleX, 2.5);
             EXPECT_EQ(s.scaleY, 3.0);
             EXPECT_EQ(s.fillScale, 10.0);
             EXPECT_EQ(s.smoothParam, 0.25);
             EXPECT_TRUE(s.needsSmoothing());
             EXPECT_EQ(s.heightOffset, -1.5);
             EXPECT_EQ(s.snapType(), 6);
             EXPECT_EQ(s.snapDistance(), 0.75);
             EXPECT_EQ(s.strokeFile, L"s.png");
             EXPECT_EQ(s.fillFile, L"f.png");
             EXPECT_EQ(s.height(), 12.5);
         }},
        {"bad numbers",
         Tool("", "ScaleX=\"wide\" ScaleY=\"\" FillScale=\"x1\" SmoothParam=\"n/a\" "
                  "HeightOffset=\"high\" SnapType=\"many\" SnapDistance=\"far\" Height=\"tall\""),
         [](const DrawToolSettings& s) {
             // With no number at the start, as in "wide" or "x1", the scales go back to 1 and not
             // to 0, which would shrink the drawing to nothing.
             EXPECT_EQ(s.scaleX, 1.0);
             EXPECT_EQ(s.scaleY, 1.0);
             EXPECT_EQ(s.fillScale, 1.0);
             EXPECT_EQ(s.smoothParam, 0.0);
             // Present but unreadable: 0, not the default 0.5.
             EXPECT_EQ(s.heightOffset, 0.0);
             EXPECT_EQ(s.snapType(), 0);
             EXPECT_EQ(s.snapDistance(), 0.0);
             EXPECT_TRUE(std::isnan(s.height())) << "no height rather than a made-up one";
         }},
        {"argb with alpha", Tool("", "Argb=\"FF336699\""),
         [](const DrawToolSettings& s) { EXPECT_EQ(s.argb, 0xFF336699u); }},
        {"argb without alpha", Tool("", "Argb=\"336699\""),
         [](const DrawToolSettings& s) { EXPECT_EQ(s.argb, 0x00336699u); }},
        {"argb with its own prefix", Tool("", "Argb=\"0xFF00FF00\""),
         [](const DrawToolSettings& s) { EXPECT_EQ(s.argb, 0u); }},
        {"argb lower case", Tool("", "Argb=\"ff00ff00\""),
         [](const DrawToolSettings& s) { EXPECT_EQ(s.argb, 0xFF00FF00u); }},
        {"geometry exact", Tool("GeometryType=\"VexaGeometryType_LineString\"", ""),
         [](const DrawToolSettings& s) { EXPECT_EQ(s.geometryType(), VexaGeometryType_LineString); }},
        {"geometry with a trailing blank", Tool("GeometryType=\"VexaGeometryType_Polygon \"", ""),
         [](const DrawToolSettings& s) { EXPECT_EQ(s.geometryType(), VexaGeometryType_None); }},
        {"geometry unknown", Tool("GeometryType=\"Polygon\"", ""),
         [](const DrawToolSettings& s) { EXPECT_EQ(s.geometryType(), VexaGeometryType_None); }},
    };
    for (const Case& c : cases) {
        // The checks run inside lambdas, so without the trace a failure would not tell which case
        // it belongs to.
        SCOPED_TRACE(c.what);
        const DrawToolSettings settings(model, write(c.text).c_str());
        c.check(settings);
    }
}

TEST_F(DrawToolSettingsTest, AnUnreadableColourKeepsThePreviousOne)
{
    DrawToolSettings settings(model, write(Tool("", "Argb=\"FF102030\"")).c_str());
    // A second load into the same object: "green" is not a hexadecimal number, so the colour of
    // the first file stays.
    settings.loadFromFile(model, write(Tool("", "Argb=\"green\"")).c_str());
    EXPECT_EQ(settings.argb, 0xFF102030u);
    // The blanks in front are skipped and " rest" is ignored, so 7.25e-1 comes out as 0.725 and
    // the 9.0 is not used.
    EXPECT_EQ(DrawToolSettings::ReadDouble(L"  7.25e-1 rest", 9.0), 0.725);
    // A value above the int range is held at INT_MAX and does not wrap round.
    EXPECT_EQ(DrawToolSettings::ReadInt(L"99999999999"), INT_MAX);
    EXPECT_EQ(DrawToolSettings::ReadInt(L"-12abc"), -12);
}

TEST_F(DrawToolSettingsTest, FilesThatFailTheSchemaOrCarryADoctypeAreRefusedWithTheReason)
{
    const std::string ns = DrawToolSettings::Namespace();
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Each reason is a piece of text that the error message must contain. A DOCTYPE is refused
    // whether its entity is internal or points to a file, although the rest of the document is
    // well formed.
    const std::vector<Case> cases = {
        {"unknown attribute", Tool("Colour=\"red\"", ""), "Colour"},
        {"unknown element", "<Tool xmlns=\"" + ns + "\"><Brush/></Tool>", "Brush"},
        {"wrong root", "<Tools xmlns=\"" + ns + "\"/>", "Tools"},
        {"no namespace", "<Tool Name=\"a\"/>", "grammar"},
        {"not xml", "Tool", ""},
        {"doctype",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Tool [<!ENTITY n \"x\">]>\n<Tool xmlns=\"" + ns + "\" Name=\"&n;\"/>",
         "DOCTYPE"},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Tool [<!ENTITY n SYSTEM \"file:///etc/passwd\">]>\n"
         "<Tool xmlns=\"" +
             ns + "\" Name=\"&n;\"/>",
         "DOCTYPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from values that differ from the defaults, so a refused load that reset or
        // overwrote a field would show up below.
        DrawToolSettings settings(zyl::MarkupStyle(), L"kept", VexaGeometryType_Point, 2, 1.5);
        try {
            settings.loadFromFile(model, write(c.text).c_str());
            // Not fatal, so the remaining cases still run after a file is wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // rfind with position 0 can match only at the very start, so this tests the message's
            // prefix.
            EXPECT_EQ(message.rfind("Invalid draw tool definition", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        // Nothing of a refused file is taken.
        EXPECT_EQ(std::wstring(settings.uiButton()), L"kept");
        EXPECT_EQ(settings.geometryType(), VexaGeometryType_Point);
        EXPECT_EQ(settings.snapType(), 2);
    }
    // A file that cannot be found ends in the same exception type as an invalid one.
    EXPECT_THROW(DrawToolSettings(model, (folder() + QStringLiteral("/missing.xml")).toStdWString().c_str()),
                 std::runtime_error);
}

TEST_F(DrawToolSettingsTest, WithoutTheSchemaEveryFileIsRefused)
{
    // The model is already open at this point, so the refusal shows that the schema is needed at
    // load time. The definition itself is valid.
    QFile::remove(model->GetStylesDataFolder() + QStringLiteral("draw_tools/zyl_draw_tool.xsd"));
    EXPECT_THROW(DrawToolSettings(model, write(Tool("Name=\"t\"", "")).c_str()), std::runtime_error);
}
