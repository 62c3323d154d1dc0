/*
 * Defines the constructor and destructor of the factory base.
 */
#include "QtAbstractEditorFactoryBase.h"

QtAbstractEditorFactoryBase::QtAbstractEditorFactoryBase(QObject* parent) : QObject(parent) {}

QtAbstractEditorFactoryBase::~QtAbstractEditorFactoryBase() = default;
