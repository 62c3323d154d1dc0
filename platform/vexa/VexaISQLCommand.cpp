/*
 * Holds one parameter list from construction to destruction; the accessor adds a reference for
 * each caller.
 */
#include "VexaISQLCommand.h"

#include "VexaPropertyValueCollection.h"

VexaISQLCommand::VexaISQLCommand() : m_parameters(VexaPropertyValueCollection::Create()) {}

VexaISQLCommand::~VexaISQLCommand()
{
    m_parameters->Release();
}

VexaPropertyValueCollection* VexaISQLCommand::GetParameterValues()
{
    m_parameters->AddRef();
    return m_parameters;
}
