/*
 * Forwards its arguments to ServerConnectionWidget under a fixed widget name, so changes to how it
 * connects belong in that base class.
 */
#include "OracleConnectionWidget.h"

namespace zyl {

OracleConnectionWidget::OracleConnectionWidget(api::CoreCityModel* model,
                                               const std::shared_ptr<api::VexaServerDataProvider>& provider,
                                               QWidget* parent)
    : ServerConnectionWidget(QStringLiteral("OracleConnectionWidget"), model, provider, parent)
{
}

} // namespace zyl
