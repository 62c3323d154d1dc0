/*
 * Builds the explorer tree of a city model from its schema, lays the settings of the model's XML
 * file over it, and writes the tree back. Loading first makes a default row for each listed schema
 * class, then replaces rows by what the file holds for the same class name, so classes unknown to
 * the file keep their defaults. A file that could not be applied whole is put aside before the
 * closing save writes to the same path. Reading and writing recurse through nested subsets, and
 * both sides must agree on tag names, attributes and the extra text escaping.
 */
#include "Widgets/ModelExplorerTree/ModelExplorerSerializerDeserializer.h"

#include "Model/DamagedModelFile.h"
#include "Model/ModelCity.h"
#include "Utils/ModelTrust.h"
#include "Utils/SchemaUtil.h"
#include "Widgets/ModelExplorerTree/CategoryItem.h"
#include "Widgets/ModelExplorerTree/FeatureTypeItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include "CityDatabase.h"
#include "Log.h"
#include "ModelFile.h"
#include "StringConvert.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QHash>
#include <QMultiMap>
#include <QXmlStreamReader>

#include <algorithm>

namespace zyl {

const char* const ModelExplorerSerializerDeserializer::FileName = "ModelExplorer.xml";

QString ModelExplorerSerializerDeserializer::BaseModelLayers()
{
    // Translated at each call, so the category's name follows the interface language. It is also
    // what gets written to the file, which is why ReadFile matches the untranslated name as well
    // as the row's current text.
    return QObject::tr("Base Model Layers");
}

namespace {

const QString kRoot = QStringLiteral("ModelExplorer");
const QString kVersion = QStringLiteral("1.0");
const QString kCategory = QStringLiteral("Category");
const QString kFeature = QStringLiteral("Feature");
const QString kSubType = QStringLiteral("SubType");

// Class types shown as one layer: terrain texture, water cover, coverage,
// transportation and rails.
bool IsLayerControlledClass(const QString& className, const Database& db)
{
    // A class of one of these types keeps no visibility or level of detail of its own. Both sit on
    // its category row, and CreateFeatureTypeRow and WriteElement leave them out for the class.
    switch (db.GetClassType(className.toStdWString())) {
    case 101:
    case 201:
    case 202:
    case 205:
    case 206: return true;
    default: return false;
    }
}

// The icon a model's file names for a class: one of the program's own
// (":/..."), or a regular file inside the model's files folder (a name
// relative to it, or a path into it). Anything else, a picture elsewhere
// on the system, a FIFO or a device (reading it to draw the icon would wait
// for ever), is refused with a WARN and the class's default icon stands in.
QString ModelIcon(const QString& named, const QString& className, const Database& db)
{
    // Worked out first because every refusal below ends in it. A missing icon of the program falls
    // back silently, while a refused path is logged with its reason.
    const QString fallback = SchemaUtil::GetDefaultIconPath(ClassType(db.GetClassType(className.toStdWString())));
    if (named.isEmpty())
        return fallback;
    if (named.startsWith(QLatin1String(":/")))
        return QFile::exists(named) ? named : fallback;
    std::string reason;
    // Both steps must pass: the name has to resolve inside the files folder, and the file found
    // there has to be readable. Whichever step fails fills in the reason for the warning.
    const std::string inside =
        ModelFile::Inside(W2A_SLOW(db.FilesPath()), QFile::encodeName(named).toStdString(), &reason);
    if (!inside.empty() && ModelFile::Look(inside, &reason) == ModelFile::Status::Read)
        return QFile::decodeName(QByteArray::fromStdString(inside));
    ZYL_LOG_WARN(L"The icon \"" << named.toStdWString() << L"\" of " << className.toStdWString() << L" "
                                << A2W_SLOW(reason) << L"; the class shows its default icon.");
    return fallback;
}

QString Escape(QString text)
{
    // The ampersand goes first, or the one in a fresh "&gt;" would be escaped again. "a>b" becomes
    // "a&gt;b", and a literal "&gt;" becomes "&amp;gt;".
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

QString Unescape(QString text)
{
    // The reverse order of Escape. The stored "&amp;gt;" holds no "&gt;", so the first step leaves
    // it alone and the second gives back the literal "&gt;". With the steps swapped it would end
    // as ">".
    return text.replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

QDomElement CreateTextElement(QDomDocument& doc, const QString& name, const QString& text)
{
    QDomElement element = doc.createElement(name);
    // The document escapes text itself when it is written out, so this escaping comes on top: "A >
    // 3" stands in the file as "A &amp;gt; 3". ElementText undoes the inner layer, and the two
    // must change together.
    element.appendChild(doc.createTextNode(Escape(text)));
    return element;
}

QString ElementText(const QDomElement& element)
{
    // A missing element, an empty one and one holding more than a single text all give an empty
    // string. Callers therefore test for emptiness to find a required element that is absent.
    if (element.isNull() || element.childNodes().count() != 1 || !element.firstChild().isText())
        return QString();
    return Unescape(element.firstChild().toText().data());
}

const char* BoolText(bool value)
{
    // Readers compare with exactly "true", so another spelling in the file, such as "1", counts as
    // off.
    return value ? "true" : "false";
}

void CreateCategoryRow(QList<QStandardItem*>& row, const QString& name, bool layerControlled, bool visible, bool lod)
{
    // Only a layer-controlled category carries the two switches. For an ordinary category the
    // arguments visible and lod are ignored, as each of its classes has its own.
    auto* category = new CategoryItem(name, QString());
    category->setData(layerControlled, LayerControlledRole);
    if (layerControlled) {
        category->setData(visible, VisibleRole);
        category->setData(lod, AdaptiveLodRole);
    }
    category->createRow(row);
}

void CreateFeatureTypeRow(QList<QStandardItem*>& row, bool layerControlled, const QString& className,
                          const QString& displayName, const QColor& color, bool selectable, bool lod, bool visible,
                          const QString& toolTip, const QString& iconPath, const QString& link)
{
    auto* featureType = new FeatureTypeItem(displayName, FeatureTypeItemType, iconPath);
    featureType->setData(selectable, SelectableRole);
    featureType->setData(color, HighlightColorRole);
    featureType->setData(className, ClassNameRole);
    featureType->setData(toolTip, ToolTipDefinitionRole);
    featureType->setData(link, LinkRole);
    featureType->setData(layerControlled, LayerControlledRole);
    // For a layer-controlled class the arguments lod and visible are dropped. ReadElement relies
    // on this: the file has no such attributes for these classes, and its flags then come out
    // false.
    if (!layerControlled) {
        featureType->setData(lod, AdaptiveLodRole);
        featureType->setData(visible, VisibleRole);
    }
    featureType->createRow(row);
}

void BuildDefaultTree(QStandardItemModel& model, const Database& db)
{
    // Without an application or an active document the built-in default colour is used, so the
    // tree can be built before a document is active.
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const QColor color = document ? document->HighlightingColor(ZylDocument::HighlightingColorType5)
                                  : ZylDocument::DefaultHighlightingColor(ZylDocument::HighlightingColorType5);
    model.clear();
    static const QString undefined = QCoreApplication::translate("zyl::ModelExplorer", "Undefined Category");
    const vexa::DatabaseDef& schema = db.Schema();
    const SchemaInfo& info = db.GetSchemaInfo();
    QMultiMap<QString, int> classes;
    for (int i = 0; i < schema.Count(); ++i) {
        // Definitions with a tag of 200 or less get no row. ReadFile only replaces rows made here,
        // so a feature listed for such a class directly below a category of the file is ignored.
        if (schema[i].Tag() <= 200)
            continue;
        const QString name = QString::fromWCharArray(schema[i].Name());
        QString category = QString::fromStdWString(info.category(name.toStdWString()));
        // The class type wins over the schema's category: a class of type 201 goes to the base
        // layers even when the schema names another category for it.
        if (IsLayerControlledClass(name, db))
            category = ModelExplorerSerializerDeserializer::BaseModelLayers();
        else if (category.isEmpty())
            category = undefined;
        classes.insert(category, i);
    }
    for (const QString& category : classes.uniqueKeys()) {
        QList<QStandardItem*> categoryRow;
        // QMultiMap gives the most recently entered class first.
        for (const int i : classes.values(category)) {
            const QString name = QString::fromWCharArray(schema[i].Name());
            const std::wstring wide = name.toStdWString();
            // A schema icon the program does not have shows as nothing.
            const QString icon = ModelIcon(QString::fromStdWString(info.icon(wide)), name, db);
            const bool layer = IsLayerControlledClass(name, db);
            QList<QStandardItem*> row;
            CreateFeatureTypeRow(row, layer, name, QString::fromStdWString(info.displayName(wide)), color, true, true,
                                 true, QString::fromStdWString(info.toolTip(wide)), icon, QString());
            // Made with the first class of the category, whose layer flag decides whether the
            // category row carries the switches. Each key has at least one class, so the row is
            // filled when it is appended to the model.
            if (categoryRow.isEmpty())
                CreateCategoryRow(categoryRow, category, layer, true, true);
            categoryRow.first()->appendRow(row);
        }
        model.appendRow(categoryRow);
    }
    model.sort(NameColumn, Qt::AscendingOrder);
}

// A "Feature" or a "SubType" into a row of its own. A nested "SubType" that
// cannot be read is left out with its subsets (counted in dropped); the rest
// of the element stays.
bool ReadElement(QList<QStandardItem*>& row, const QDomElement& element, const Database& db, int& dropped)
{
    const bool feature = element.tagName() == kFeature;
    // Returns up to the creation of the item leave row empty, so the caller has nothing to free.
    if (!feature && element.tagName() != kSubType)
        return false;
    const QString named = ElementText(element.firstChildElement(QStringLiteral("IconPath")));
    const QString className = element.attribute(QStringLiteral("className"));
    // An empty name stays empty and makes the element fail below. A name that is given but
    // unusable is replaced by the class's default icon instead.
    const QString iconPath = named.isEmpty() ? named : ModelIcon(named, className, db);
    const QDomElement colorElement = element.firstChildElement(QStringLiteral("Color"));
    const QString colorText = ElementText(colorElement);
    if (iconPath.isEmpty() || className.isEmpty() || colorText.isEmpty() ||
        !colorElement.hasAttribute(QStringLiteral("alpha")))
        return false;
    QColor color(colorText);
    // The colour text holds no opacity, so it comes from the attribute. Text that is no number
    // reads as 0, fully transparent.
    color.setAlpha(colorElement.attribute(QStringLiteral("alpha")).toInt());
    if (feature) {
        const auto flag = [&](const char* name) {
            return element.attribute(QLatin1String(name)) == QLatin1String("true");
        };
        // The display name is taken from the schema, not from the file, so a class renamed in the
        // schema shows its new name with its old settings.
        CreateFeatureTypeRow(row, IsLayerControlledClass(className, db), className,
                             QString::fromStdWString(db.GetSchemaInfo().displayName(className.toStdWString())), color,
                             flag("selectable"), flag("lod"), flag("visible"),
                             ElementText(element.firstChildElement(QStringLiteral("ToolTip"))), iconPath,
                             ElementText(element.firstChildElement(QStringLiteral("Link"))));
    } else {
        const QString expression = ElementText(element.firstChildElement(QStringLiteral("VexaExpression")));
        const QString name = ElementText(element.firstChildElement(QStringLiteral("PrettyPrint")));
        bool ok = false;
        const qulonglong number = element.attribute(QStringLiteral("id")).toULongLong(&ok);
        // Zero stands for a subset that has no number yet, which NumberSubsets settles before
        // writing, so it is not accepted from a file.
        if (expression.isEmpty() || name.isEmpty() || !ok || number == 0)
            return false;
        auto* subset = new SubTypeItem(name, expression, iconPath);
        subset->setData(number, SubsetIdRole);
        subset->setData(className, ClassNameRole);
        subset->setData(color, HighlightColorRole);
        const QString proposal = element.attribute(QStringLiteral("proposalName"));
        if (!proposal.isEmpty())
            subset->setData(proposal, ProposalKeyRole);
        subset->createRow(row);
    }
    QStandardItem* item = row.first();
    // Nested features are read before subsets, whatever their order in the file. The dropped
    // counter is shared by all levels, so a loss deep in the tree still reaches ReadFile.
    for (const QString& tag : {kFeature, kSubType}) {
        for (QDomElement child = element.firstChildElement(tag); !child.isNull();
             child = child.nextSiblingElement(tag)) {
            QList<QStandardItem*> childRow;
            if (ReadElement(childRow, child, db, dropped)) {
                item->appendRow(childRow);
                continue;
            }
            if (tag == kSubType) {
                ++dropped;
                continue;
            }
            // A nested feature that fails takes the whole element with it. Deleting the row's
            // items also deletes the children already appended, and the cleared list keeps the
            // caller from using them.
            qDeleteAll(row);
            row.clear();
            return false;
        }
    }
    return true;
}

// Subsets nest, and the tree is read and written recursively: deeper
// documents are refused rather than exhausting the stack.
constexpr int kMaxDepth = 256;
// Far above the settings of any schema's classes.
constexpr int64_t kMaxFileBytes = int64_t(32) << 20;

// Only the plain document type the writer puts first is accepted: no
// internal subset, no external identifier, no entity or notation. Empty
// when the document was parsed, else why not.
QString ParseSafely(const QByteArray& bytes, QDomDocument& doc)
{
    // A first pass over the stream checks nesting and declarations before the document tree is
    // built, so that a refused file never reaches setContent.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The root is level 1, a category 2, a feature 3 and its subsets start at 4. As a subset's
        // own text elements need one more level, 252 subsets can nest in each other; the next
        // one's elements would be at level 257.
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth)
            return QStringLiteral("its elements nest deeper than %1 levels").arg(kMaxDepth);
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token == QXmlStreamReader::DTD) {
            if (reader.dtdName() != kRoot || !reader.dtdPublicId().isEmpty() || !reader.dtdSystemId().isEmpty() ||
                !reader.entityDeclarations().isEmpty() || !reader.notationDeclarations().isEmpty() ||
                reader.text().contains(QLatin1Char('[')))
                return QStringLiteral("its document type declares more than its name");
        } else if (token == QXmlStreamReader::EntityReference) {
            // Predefined entities such as "&amp;" arrive as ordinary characters, so the escaped
            // texts of the writer do not end up here.
            return QStringLiteral("it refers to an entity");
        }
    }
    if (reader.hasError())
        return QStringLiteral("it is no well-formed XML (line %1, column %2: %3)")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, false, &message, &line, &column))
        return QStringLiteral("it is no well-formed XML (line %1, column %2: %3)").arg(line).arg(column).arg(message);
    return QString();
}

// What reading the file gave: whether all of it was applied, else why not,
// and the classes whose settings were taken and those that could not be.
struct FileRead {
    // True from the start because a missing file is no failure: the defaults stand, and nothing is
    // reported or put aside.
    bool whole = true;
    // Not whole as a file of another root or version, which is no fault of
    // reading (nothing of it is applied).
    bool foreign = false;
    QString problem;
    int applied = 0;
    QStringList skipped;
};

FileRead ReadFile(QStandardItemModel& model, const Database& db, const QString& path)
{
    FileRead read;
    std::string content;
    std::string reason;
    const ModelFile::Status status =
        ModelFile::Read(QFile::encodeName(path).toStdString(), content, kMaxFileBytes, &reason);
    if (status == ModelFile::Status::Missing)
        return read;
    // From here on the file exists, so each early return counts as not whole. Only the end of the
    // function sets it back, when no class was skipped.
    read.whole = false;
    if (status != ModelFile::Status::Read) {
        read.problem = QStringLiteral("it ") + QString::fromStdString(reason);
        return read;
    }
    const QByteArray bytes = QByteArray::fromStdString(content);
    // Frees one of the two copies of the file's bytes before the document tree is built from the
    // other.
    content = std::string();
    QDomDocument doc;
    read.problem = ParseSafely(bytes, doc);
    if (!read.problem.isEmpty())
        return read;
    const QDomElement root = doc.documentElement();
    // Another root or version is no file of this program's to apply, nor
    // to write over.
    if (root.tagName() != kRoot || root.attribute(QStringLiteral("version")) != kVersion) {
        read.foreign = true;
        read.problem = QStringLiteral("it is no model explorer file of version %1").arg(kVersion);
        return read;
    }
    // The features of the file by class name, the first of each name.
    QHash<QString, QDomElement> features;
    // Features are looked up by class name across all categories, so a class that has moved to
    // another category in the schema still finds its settings.
    for (QDomElement e = root.firstChildElement(kCategory); !e.isNull(); e = e.nextSiblingElement(kCategory))
        for (QDomElement f = e.firstChildElement(kFeature); !f.isNull(); f = f.nextSiblingElement(kFeature)) {
            const QString className = f.attribute(QStringLiteral("className"));
            if (!features.contains(className))
                features.insert(className, f);
        }
    for (int r = 0; r < model.rowCount(); ++r) {
        QStandardItem* category = model.item(r, NameColumn);
        if (category->data(LayerControlledRole).toBool()) {
            for (QDomElement e = root.firstChildElement(kCategory); !e.isNull(); e = e.nextSiblingElement(kCategory)) {
                const QString name = e.attribute(QStringLiteral("name"));
                // The fixed name matches a file written in English and the row's text one written
                // in the current language. The first matching category is used.
                if (name != QLatin1String("Base Model Layers") && name != category->text())
                    continue;
                // A missing attribute counts as on here, unlike the flags of a feature, where it
                // counts as off.
                category->setData(e.attribute(QStringLiteral("visible"), QStringLiteral("true")) ==
                                      QLatin1String("true"),
                                  VisibleRole);
                category->setData(e.attribute(QStringLiteral("lod"), QStringLiteral("true")) == QLatin1String("true"),
                                  AdaptiveLodRole);
                break;
            }
        }
        for (int c = 0; c < category->rowCount(); ++c) {
            const QString className = category->child(c, NameColumn)->data(ClassNameRole).toString();
            const auto found = features.constFind(className);
            if (found == features.constEnd())
                continue;
            QList<QStandardItem*> row;
            int dropped = 0;
            if (!ReadElement(row, *found, db, dropped)) {
                read.skipped.append(className);
                continue;
            }
            // A class that lost a nested subset still gets the rest of its settings below, but is
            // listed as skipped, so that the file with the full settings is put aside.
            if (dropped > 0)
                read.skipped.append(className);
            else
                ++read.applied;
            // The new row takes the place of the old one, so the row count and the loop's index
            // stay valid. Removing the row deletes its items, so className had to be copied
            // before.
            category->removeRow(c);
            category->insertRow(c, row);
        }
    }
    if (!read.skipped.isEmpty())
        read.problem =
            QStringLiteral("the settings of %1 could not be read").arg(read.skipped.join(QStringLiteral(", ")));
    else
        read.whole = true;
    return read;
}

// Gives every subset without a number the next free one among its
// siblings, so that the file names every subset.
void NumberSubsets(QStandardItem* item)
{
    qulonglong largest = 0;
    for (int r = 0; r < item->rowCount(); ++r)
        if (QStandardItem* child = item->child(r, 0))
            largest = std::max(largest, child->data(SubsetIdRole).toULongLong());
    for (int r = 0; r < item->rowCount(); ++r) {
        QStandardItem* child = item->child(r, 0);
        if (!child)
            continue;
        // Counting goes on from the largest number in use and leaves gaps open: siblings numbered
        // 1, 4 and 0 become 1, 4 and 5. Existing numbers are kept.
        if (child->type() == SubTypeItemType && child->data(SubsetIdRole).toULongLong() == 0)
            child->setData(++largest, SubsetIdRole);
        NumberSubsets(child);
    }
}

QDomElement WriteElement(QDomDocument& doc, const QStandardItem* item)
{
    const auto* node = dynamic_cast<const AModelExplorerItem*>(item);
    const int type = item->type();
    QDomElement element;
    if (IsCategoryType(type)) {
        element = doc.createElement(kCategory);
        if (item->data(LayerControlledRole).toBool()) {
            element.setAttribute(QStringLiteral("visible"), BoolText(item->data(VisibleRole).toBool()));
            element.setAttribute(QStringLiteral("lod"), BoolText(item->data(AdaptiveLodRole).toBool()));
        }
        element.setAttribute(QStringLiteral("name"), item->text());
    } else if (IsFeatureType(type)) {
        element = doc.createElement(kFeature);
        element.setAttribute(QStringLiteral("className"), item->data(ClassNameRole).toString());
        element.setAttribute(QStringLiteral("selectable"), BoolText(item->data(SelectableRole).toBool()));
        // For a layer-controlled class these two are written on the category instead, where
        // ReadFile looks for them.
        if (!item->data(LayerControlledRole).toBool()) {
            element.setAttribute(QStringLiteral("visible"), BoolText(item->data(VisibleRole).toBool()));
            element.setAttribute(QStringLiteral("lod"), BoolText(item->data(AdaptiveLodRole).toBool()));
        }
        const QString toolTip = item->data(ToolTipDefinitionRole).toString();
        if (!toolTip.isEmpty())
            element.appendChild(CreateTextElement(doc, QStringLiteral("ToolTip"), toolTip));
        const QString link = item->data(LinkRole).toString();
        if (!link.isEmpty())
            element.appendChild(CreateTextElement(doc, QStringLiteral("Link"), link));
    } else if (const auto* subset = dynamic_cast<const SubTypeItem*>(item)) {
        element = doc.createElement(kSubType);
        element.setAttribute(QStringLiteral("className"), item->data(ClassNameRole).toString());
        element.setAttribute(QStringLiteral("id"), QString::number(item->data(SubsetIdRole).toULongLong()));
        const QVariant proposal = item->data(ProposalKeyRole);
        if (proposal.isValid())
            element.setAttribute(QStringLiteral("proposalName"), proposal.toString());
        element.appendChild(CreateTextElement(doc, QStringLiteral("PrettyPrint"), item->text()));
        element.appendChild(CreateTextElement(doc, QStringLiteral("VexaExpression"), subset->vexaExpression()));
    } else {
        // An item of another kind gives a null element, which the callers leave out together with
        // everything below it.
        return element;
    }
    if (node && !node->iconPath().isEmpty())
        element.appendChild(CreateTextElement(doc, QStringLiteral("IconPath"), node->iconPath()));
    const QColor color = item->data(HighlightColorRole).value<QColor>();
    if (color.isValid()) {
        // The name has the form "#rrggbb" and no opacity, so alpha goes into an attribute:
        // half-transparent red is "#ff0000" with alpha 128. ReadElement rejects a feature or
        // subset that lacks either.
        QDomElement colorElement = CreateTextElement(doc, QStringLiteral("Color"), color.name());
        colorElement.setAttribute(QStringLiteral("alpha"), color.alpha());
        element.appendChild(colorElement);
    }
    for (int r = 0; r < item->rowCount(); ++r)
        if (const QStandardItem* child = item->child(r, 0)) {
            const QDomElement childElement = WriteElement(doc, child);
            if (!childElement.isNull())
                element.appendChild(childElement);
        }
    return element;
}

} // namespace

QString ModelExplorerSerializerDeserializer::filePath(const ModelCity& city)
{
    // The name is appended without a separator, so the folder's text has to end with one.
    return city.GetCityDataFolder() + QLatin1String(FileName);
}

void ModelExplorerSerializerDeserializer::load(ModelExplorerModel& model, const std::shared_ptr<ModelCity>& city)
{
    // Without a city or its database the tree stays as it was and no file is touched.
    if (!city || !city->Db())
        return;
    const Database& db = *city->Db();
    BuildDefaultTree(model, db);
    const QString path = filePath(*city);
    const FileRead read = ReadFile(model, db, path);
    if (!read.whole) {
        // A file of another root or version is not logged as an error, but it is put aside below
        // like a damaged one.
        if (!read.foreign)
            ZYL_LOG_ERROR(L"Can't read modelexplorer information from existing configuration");
        // The file is kept for the user; the tree written below is a new one.
        const QString outcome =
            read.skipped.isEmpty()
                ? QObject::tr("The model explorer starts with its default settings.")
                : (read.applied == 1 ? QObject::tr("The settings of %1 class were read; %2 start with their "
                                                   "default settings.")
                                     : QObject::tr("The settings of %1 classes were read; %2 start with their "
                                                   "default settings."))
                      .arg(read.applied)
                      .arg(read.skipped.join(QStringLiteral(", ")));
        // Has to come before the save at the end, which writes to the same path.
        DamagedModelFile::KeepAside(path, read.problem, outcome);
    }
    // Sorted again because the rows read from the file hold their subsets in file order.
    model.sort(NameColumn, Qt::AscendingOrder);
    save(model, city);
}

bool ModelExplorerSerializerDeserializer::save(QStandardItemModel& model, const std::shared_ptr<ModelCity>& city)
{
    if (!city)
        return false;
    // Must run before the elements are written: ReadElement rejects a subset with number 0. It
    // changes the model itself, so the tree and the file agree on the numbers.
    NumberSubsets(model.invisibleRootItem());
    // Naming the document puts a plain document type with the root's name at the top, the one form
    // ParseSafely accepts.
    QDomDocument doc(kRoot);
    QDomElement root = doc.createElement(kRoot);
    root.setAttribute(QStringLiteral("version"), kVersion);
    doc.appendChild(root);
    for (int r = 0; r < model.rowCount(); ++r) {
        const QDomElement element = WriteElement(doc, model.item(r, NameColumn));
        if (!element.isNull())
            root.appendChild(element);
    }
    QByteArray bytes = doc.toString(1).toUtf8();
    // The document is written with bare line feeds; every one of them is turned into a carriage
    // return and line feed, those inside texts included.
    bytes.replace("\n", "\r\n");
    const QString path = filePath(*city);
    // A path that may not be written ends the save without a warning here. The subsets have been
    // numbered by then all the same.
    if (!DamagedModelFile::MayWrite(path))
        return false;
    // A new file renamed over the old one: a link of that name is
    // replaced, never followed. The user's answer about the model's scripts
    // goes with the file the program wrote.
    std::string reason;
    // The write runs inside Rewrite, which is given the city's address, and fills the reason
    // declared outside, so the warning below can quote it.
    const bool written = ModelTrust::Rewrite(city->GetCityUri(), [&] {
        return ModelFile::Write(QFile::encodeName(path).toStdString(), bytes.constData(), size_t(bytes.size()),
                                &reason);
    });
    if (!written) {
        ZYL_LOG_WARN(L"The model explorer settings could not be written to "
                     << path.toStdWString() << L": " << QString::fromStdString(reason).toStdWString());
        return false;
    }
    return true;
}

} // namespace zyl
