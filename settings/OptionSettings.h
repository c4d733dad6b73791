#pragma once

#include "SettingsSchema.h"

#include "core/model/AppState.h"

// The menu options' keys, read into the model and written from it by their schema rows.
// Message thread.
namespace ostinel
{

// Reads the keys read at this moment into the model's options (a value that differs
// broadcasts, as any option does).
void readOptionSettings (OptionReadMoment, AppState&);

// Writes the key of every option whose value differs from `written`, and notes the
// value there.
void writeChangedOptionSettings (const AppOptions& options, AppOptions& written);

} // namespace ostinel
