# The data source configuration dialog and its pages (common, geo-location,
# tooltip, the vector pages, 3D model, raster), compiled into plenvia_objects. Paths are
# relative to zyl/app/.
set(PLENVIA_DS_CONFIGURATION_SOURCES
  DataSources/DsCfgWidget.cpp DataSources/DsCfgWidget.h
  DataSources/DsCommonWidget.cpp DataSources/DsCommonWidget.h DataSources/ui_DsCommonWidget.h
  DataSources/DsGeoLocWidget.cpp DataSources/DsGeoLocWidget.h DataSources/ui_DsGeoLocWidget.h
  DataSources/DsToolTipWidget.cpp DataSources/DsToolTipWidget.h
  DataSources/DsVexaWidget.cpp DataSources/DsVexaWidget.h
  DataSources/DsVexaGeneral.cpp DataSources/DsVexaGeneral.h DataSources/ui_DsVexaGeneral.h
  DataSources/DsVexaScript.cpp DataSources/DsVexaScript.h DataSources/ui_DsVexaScript.h
  DataSources/DsVexaTable.cpp DataSources/DsVexaTable.h
  DataSources/DsYbx.cpp DataSources/DsYbx.h DataSources/ui_DsYbx.h
  DataSources/DsVexaSource.cpp DataSources/DsVexaSource.h DataSources/ui_DsVexaSource.h
  DataSources/DsRaster.cpp DataSources/DsRaster.h DataSources/ui_DsRaster.h
  DataSources/DataSourceConfigurationDlg.cpp DataSources/DataSourceConfigurationDlg.h
  DataSources/ui_DataSourceConfigurationDlg.h)
