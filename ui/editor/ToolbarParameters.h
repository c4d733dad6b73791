#pragma once

#include "ui/toolbar/ToolbarComponent.h"

namespace ostinel
{

// The ids of the processor's tempo, output mode and host sync parameters, which the
// editor's toolbar drives.
ToolbarParameterIds toolbarParameterIds();

} // namespace ostinel
