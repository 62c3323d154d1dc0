#pragma once

#include "ServerConnectionWidget.h"

namespace zyl {

// The server connection widget under the fixed widget name
// "OracleConnectionWidget"; no behaviour of its own.
class OracleConnectionWidget : public ServerConnectionWidget {
public:
    OracleConnectionWidget(api::CoreCityModel* model, const std::shared_ptr<api::VexaServerDataProvider>& provider,
                           QWidget* parent);
};

} // namespace zyl
