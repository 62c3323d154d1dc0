# The connecting and adding of data sources: the connect dialog, the
# connection widgets with their remembered services, the adding of files and
# databases to a model, the File menu's entries for them, and the hooks that
# join the Data Sources dock to these dialogs. Included by
# zyl/app/CMakeLists.txt into plenvia_objects.
set(PLENVIA_DATASOURCE_CONNECTION_SOURCES
  DataSources/ConnectionWidget.cpp DataSources/ConnectionWidget.h
  DataSources/ConnectionText.cpp DataSources/ConnectionText.h
  DataSources/FileConnectionWidget.cpp DataSources/FileConnectionWidget.h DataSources/ui_FileConnectionWidget.h
  DataSources/GenericConnectionWidget.cpp DataSources/GenericConnectionWidget.h
  DataSources/ui_GenericConnectionWidget.h
  DataSources/ODBCConnectionWidget.cpp DataSources/ODBCConnectionWidget.h DataSources/ui_ODBCConnectionWidget.h
  DataSources/ServerConnectionWidget.cpp DataSources/ServerConnectionWidget.h
  DataSources/ui_ServerConnectionWidget.h
  DataSources/OracleConnectionWidget.cpp DataSources/OracleConnectionWidget.h
  DataSources/WSConnectionWidget.cpp DataSources/WSConnectionWidget.h DataSources/ui_WSConnectionWidget.h
  DataSources/ConnectDataSourceDlg.cpp DataSources/ConnectDataSourceDlg.h DataSources/ui_ConnectDataSourceDlg.h
  DataSources/DataSourceAdder.cpp DataSources/DataSourceAdder.h
  DataSources/DataSourceMenu.cpp DataSources/DataSourceMenu.h
  DataSources/DataSourceHooks.cpp DataSources/DataSourceHooks.h)
