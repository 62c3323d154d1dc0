# The data sources dock of the main window, its operations on the selected
# data sources, the login dialog, the "Choose Data Sources" dialog and the
# reconnect dialog of moved source files.
# Listed relative to zyl/app/ (the folder of plenvia_objects).
set(plenvia_datasource_explorer_sources
  DataSources/DataSourceExplorer.h DataSources/DataSourceExplorer.cpp DataSources/DataSourceOperations.cpp
  DataSources/DataSourceConfiguring.cpp
  DataSources/ui_DataSourceExplorer.h
  DataSources/DataSourceReconnectDlg.h DataSources/DataSourceReconnectDlg.cpp DataSources/ui_DataSourceReconnectDlg.h
  DataSources/LoginDialog.h DataSources/LoginDialog.cpp DataSources/ui_LoginDialog.h
  DataSources/SelectDataSourceDlg.h DataSources/SelectDataSourceDlg.cpp DataSources/ui_SelectDataSourceDlg.h)
