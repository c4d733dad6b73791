/*
 * Carries menu options between the model and their stored keys by walking the settings table,
 * where a row names its option by a pointer to a member of AppOptions. Rows without an option
 * match neither branch and are passed over.
 */
#include "OptionSettings.h"

#include "SettingsStore.h"

namespace ostinel
{

void readOptionSettings (OptionReadMoment moment, AppState& state)
{
    auto& store = SettingsStore::get();
    for (const auto& row : settingsTable())
    {
        if (row.readAt != moment)
            continue;

        if (row.option.flag != nullptr)
            state.setOption (row.option.flag, store.readFlag (row.key));
        else if (row.option.number != nullptr)
            state.setOption (row.option.number, store.readInt (row.key));
    }
}

void writeChangedOptionSettings (const AppOptions& options, AppOptions& written)
{
    for (const auto& row : settingsTable())
    {
        // The same member pointer is applied to both objects. With an offset of 12 in the options
        // and 0 in the written copy, 12 is copied and written once; the next call finds them equal
        // and writes nothing.
        if (const auto flag = row.option.flag; flag != nullptr && options.*flag != written.*flag)
        {
            written.*flag = options.*flag;
            SettingsStore::get().write (row.key, options.*flag);
        }
        else if (const auto number = row.option.number; number != nullptr && options.*number != written.*number)
        {
            written.*number = options.*number;
            SettingsStore::get().write (row.key, options.*number);
        }
    }
}

} // namespace ostinel
