#include "SettingsSchema.h"

#include "core/model/EditorLayoutBounds.h"

#include <limits>

namespace ostinel
{

namespace
{
    using K = SettingKey;
    using R = SettingReading;
    constexpr auto program = SettingSource::programObjectFirst;
    constexpr auto file = SettingSource::fileWithNotedKeys;
    constexpr auto viaProgram = SettingRoute::programObjectFirst;
    constexpr auto direct = SettingRoute::fileDirect;

    constexpr double none = 0.0;
    // The sounds' upper bound is the number of presets, which their reader gives.
    constexpr double readersBound = std::numeric_limits<int>::max();

    namespace B = EditorLayoutBounds;

    // key                          text                        per wrapper reading         default                        lowest               highest                 read from  written    marker
    constexpr std::array<SettingRow, (size_t) numSettingKeys> table { {
        { K::hostSync,                 "hostSync",                 false, R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr },
        { K::loopRestEnabled,          "loopRestEnabled",          false, R::integerFlag,  1,                             none,                none,                   program,   viaProgram, nullptr },
        { K::sendMelodyOnChannel2,     "sendMelodyOnChannel2",     false, R::integerFlag,  0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::editorScale,              "editorScale",              false, R::boundedScale, 1,                             B::minScale,         B::maxScale,            file,      viaProgram, nullptr },
        { K::chordVelocity,            "chordVelocity",            false, R::boundedInt,   100,                           0,                   127,                    file,      viaProgram, nullptr },
        { K::melodyVelocity,           "melodyVelocity",           false, R::boundedInt,   100,                           0,                   127,                    file,      viaProgram, nullptr },
        { K::chordSound,               "chordSoundV2",             false, R::boundedInt,   0,                             0,                   readersBound,           file,      viaProgram, nullptr },
        { K::melodySound,              "melodySoundV2",            false, R::boundedInt,   0,                             0,                   readersBound,           file,      viaProgram, nullptr },
        { K::progressionHeight,        "progressionHeight",        true,  R::boundedInt,   B::defaultProgressionHeight,   B::minPanelHeight,   B::maxPanelHeight,      file,      viaProgram, nullptr },
        { K::pickerHeight,             "pickerHeight",             true,  R::boundedInt,   B::defaultPickerHeight,        B::minPanelHeight,   B::maxPanelHeight,      file,      viaProgram, nullptr },
        { K::pickerHeightSaved,        "pickerHeightSaved",        true,  R::boundedInt,   B::defaultPickerHeight,        B::minPanelHeight,   B::maxPanelHeight,      file,      viaProgram, nullptr },
        { K::suggestionsCollapsed,     "suggestionsCollapsed",     true,  R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr },
        { K::pickerCollapsed,          "pickerCollapsed",          true,  R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr },
        { K::sidebarCollapsed,         "sidebarCollapsed",         true,  R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr },
        { K::sidebarWidth,             "sidebarWidth",             true,  R::boundedInt,   B::defaultSidebarWidth,        B::minSidebarWidth,  B::maxSidebarWidth,     file,      viaProgram, nullptr },
        { K::logicalHeight,            "logicalHeight",            true,  R::boundedInt,   0,                             0,                   B::maxLogicalHeight,    file,      viaProgram, nullptr },
        { K::includeMelodyOnExport,    "includeMelodyOnExport",    false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::showSlashInversions,      "showSlashInversions",      false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::showChordKeyboard,        "showChordKeyboard",        false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::chordKeyboardOffset,      "chordKeyboardOffset",      false, R::plainInt,     0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::guitarShowTones,          "guitarShowTones",          false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::autoChordToneFilter,      "autoChordToneFilter",      false, R::textFlag,     1,                             none,                none,                   program,   viaProgram, nullptr },
        { K::splitVoiceTracksOnExport, "splitVoiceTracksOnExport", false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::autoTrimImportSilence,    "autoTrimImportSilence",    false, R::textFlag,     1,                             none,                none,                   program,   viaProgram, nullptr },
        { K::darkMode,                 "darkMode",                 false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr },
        { K::updateCheckLastDay,       "updateCheckLastDay",       false, R::text,         none,                          none,                none,                   program,   viaProgram, nullptr },
        { K::interfaceTourShown,       "interfaceTourShown",       false, R::propertyBool, 0,                             none,                none,                   file,      direct,     ".tour" },
        { K::patternIntroShown,        "patternIntroShown",        false, R::propertyBool, 0,                             none,                none,                   file,      direct,     ".patternintro" },
    } };

    constexpr bool rowsInKeyOrder()
    {
        for (size_t i = 0; i < table.size(); ++i)
            if ((size_t) table[i].key != i)
                return false;
        return true;
    }
    static_assert (rowsInKeyOrder(), "one row per key, in the order of SettingKey");

    double flag (bool on) { return on ? 1.0 : 0.0; }
}

const std::array<SettingRow, (size_t) numSettingKeys>& settingsTable()
{
    return table;
}

const SettingRow& settingRow (SettingKey key)
{
    return table[(size_t) key];
}

juce::String settingName (SettingKey key, const juce::String& wrapperPrefix)
{
    const auto& row = settingRow (key);
    return row.perWrapper ? wrapperPrefix + row.name : juce::String (row.name);
}

double readStoredSetting (const SettingRow& row, const std::optional<juce::String>& stored, const SettingQuery& query)
{
    const double fallback = query.fallback.value_or (row.defaultValue);
    const double highest = query.highest.value_or (row.highest);

    switch (row.reading)
    {
        case R::integerFlag:
            return stored.has_value() && stored->isNotEmpty() ? flag (stored->getIntValue() != 0) : fallback;

        case R::textFlag:
        {
            const auto text = stored.value_or (juce::String()).trim();
            return text.isEmpty() ? fallback : flag (text.getIntValue() != 0 || text.equalsIgnoreCase ("true"));
        }

        case R::propertyBool:
            return stored.has_value() ? flag (stored->getIntValue() != 0) : fallback;

        case R::boundedInt:
            return juce::jlimit ((int) row.lowest, (int) highest, stored.has_value() ? stored->getIntValue() : (int) fallback);

        case R::plainInt:
        {
            const auto text = stored.value_or (juce::String()).trim();
            return text.isEmpty() ? fallback : (double) text.getIntValue();
        }

        case R::boundedScale:
            return EditorLayoutBounds::boundedScale (stored.has_value() ? stored->getDoubleValue() : fallback);

        case R::text:
            break;
    }

    return fallback;
}

} // namespace ostinel
