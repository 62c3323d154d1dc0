#pragma once

#include "Widgets/ToolTips/BalloonInfo.h"
#include "Widgets/ToolTips/ToolTipMarkup.h"
#include "pvframework_export.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <utility>

class QToolButton;

namespace zyl {

// The balloon that shows information about one feature of the open model:
// transient while the mouse rests on the feature (Hover), pinned with a
// control bar after a right click (Pinned, one per feature), or modal for
// the editor's preview (Modal). Its content is the feature's tooltip
// definition (ToolTipMarkup): the feature's own, else its data source's,
// else the one the model explorer sets for its class, with the
// placeholders filled from the feature's values.
//
// The pinned balloons are recorded in one process-wide table under its
// own mutex; a balloon leaves the table when it is destroyed. Balloons made
// by Show delete themselves when closed. GUI thread only (the mutex keeps
// the table sound all the same).
class PVFRAMEWORK_EXPORT ToolTip : public BalloonInfo {
    Q_OBJECT
public:
    enum Appearance { Modal = 0, Hover = 1, Pinned = 2 };
    Q_ENUM(Appearance)
    using FeatureKey = std::pair<short, int64_t>;
    // Whose web address a shown definition is, which decides whether the
    // page's scripts run: given to Show by the program itself (the editor's
    // preview: the user's own text), written in the class definition of the
    // model (the model's, run when ModelTrust allows the model), or from
    // imported data (a feature's own definition, its data source's, or an
    // address filled in from values: never).
    enum class Origin { Given, ModelClass, ImportedData };

    ToolTip(const QString& text, BalloonInfo::ControlBar bar, QWidget* parent = nullptr);
    ~ToolTip() override;

    // Makes a balloon through the application's factory, shows the text
    // (placeholders as written) next to the cursor over widget (null: the
    // main window) and returns it. userElement: see userElement(); origin
    // and model: see origin() and model().
    static ToolTip* Show(const QString& text, QWidget* widget, Appearance appearance,
                         const QString& userElement = QString(), Origin origin = Origin::Given,
                         const QString& model = QString());
    // Shows the feature's tooltip over the active document view; nothing
    // when the feature has no definition. Pinning a feature again replaces
    // its earlier pinned balloon.
    static void Show(const FeatureKey& feature, Appearance appearance);
    // The same over the given view (the navigation tools' hook).
    static void ShowOver(QWidget* view, const FeatureKey& feature, Appearance appearance);
    // Lets the navigation tools show feature tooltips through ShowOver.
    static void InstallNavigationHook();

    // The feature's definition with its placeholders filled; empty without
    // an active model, a class, the feature or a definition. userElement
    // receives the `tooltip` element of a definition the user wrote in the
    // model (the class's, from the model explorer) as written, before any
    // value was filled in; empty for a definition that came with imported
    // data (the feature's own column, its data source). origin receives
    // whose web address the filled text is, should it be one.
    static QString GetToolTip(const FeatureKey& feature, QString* userElement = nullptr, Origin* origin = nullptr);

    // The balloon pinned for the feature (null: none) and how many are
    // pinned.
    static ToolTip* PinnedToolTip(const FeatureKey& feature);
    static int PinnedCount();

    const FeatureKey& getFeatureId() const { return m_feature; }
    // The select and refresh buttons show for a real feature only.
    void setFeatureId(const FeatureKey& feature);

    // The settings of the last `tooltip` element shown (scripts for the
    // program's subclass).
    const ToolTipMarkup::Settings& markupSettings() const { return m_settings; }

    void setText(const QString& text) override;

    // The `tooltip` element of the shown definition when the user wrote it
    // in the model, unfilled; empty otherwise. Only this element may carry
    // scripts: text from imported data or from feature values never runs.
    const QString& userElement() const { return m_userElement; }
    Origin origin() const { return m_origin; }
    // The model file whose definition the balloon shows; empty for text
    // given to Show without one.
    const QString& model() const { return m_model; }
    // Whether the scripts of the shown definition may run: always for text
    // given without a model, else as ModelTrust allows the model (which may
    // ask the user once).
    bool modelScriptsAllowed() const;

public Q_SLOTS:
    void selectFeature();
    void refresh();
    virtual void onLinkClicked(const QUrl& url);
    virtual void onLinkClicked(const QString& url);

protected:
    // Applies the settings of a parsed `tooltip` element.
    virtual void setText(const xercesc::DOMElement* element);
    void setWebPageUrl(const QUrl& url);
    bool remoteScriptsAllowed(const QUrl& url) override;

private:
    void applySettings(const ToolTipMarkup::Settings& settings);

    QToolButton* m_selectButton = nullptr;
    QToolButton* m_refreshButton = nullptr;
    FeatureKey m_feature{0, 0};
    ToolTipMarkup::Settings m_settings;
    QString m_userElement;
    Origin m_origin = Origin::Given;
    QString m_model;
};

} // namespace zyl
