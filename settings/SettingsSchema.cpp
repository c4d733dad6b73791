/*
 * Describes each stored setting in one compile-time table row and turns stored text into numbers
 * by the row's rules. A caller finds a row by its key, gets the stored name from settingName,
 * fetches the text itself, and passes it to readStoredSetting, which applies the reading, the
 * default and the bounds. Nothing here opens the file or keeps state. The static assertions check
 * the table's order and its option columns at compile time, so a wrongly placed row does not
 * build.
 */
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

    // Fills the columns that a row's reading does not use: flags, plain integers and texts ignore
    // the bounds, and a text has no number as its default.
    constexpr double none = 0.0;
    // The sounds' upper bound is the number of presets, which their reader gives.
    constexpr double readersBound = std::numeric_limits<int>::max();

    namespace B = EditorLayoutBounds;

    // Both member pointers are null, which is how the code that walks the table recognises a row
    // without an option.
    constexpr OptionMember noOption {};
    // A pointer to a member, not to a variable, so that one row serves any AppOptions object;
    // writing changed options compares two of them through the same row.
    constexpr OptionMember optionFlag (bool AppOptions::* member) { return { member, nullptr }; }
    constexpr OptionMember optionNumber (int AppOptions::* member) { return { nullptr, member }; }
    // Marks the rows that have no option. The two moments after it split the options into those
    // read when the processor starts and those read when an editor opens.
    constexpr auto notAnOption = OptionReadMoment::notAnOption;
    constexpr auto atStart = OptionReadMoment::processorStart;
    constexpr auto atOpen = OptionReadMoment::editorOpen;

    // key                          text                        per wrapper reading         default                        lowest               highest                 read from  written    marker   option                                              read into the model
    constexpr std::array<SettingRow, (size_t) numSettingKeys> table { {
        { K::hostSync,                 "hostSync",                 false, R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::loopRestEnabled,          "loopRestEnabled",          false, R::integerFlag,  1,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::loopRestEnabled),          atStart },
        { K::sendMelodyOnChannel2,     "sendMelodyOnChannel2",     false, R::integerFlag,  0,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::sendMelodyOnChannel2),     atStart },
        { K::editorScale,              "editorScale",              false, R::boundedScale, 1,                             B::minScale,         B::maxScale,            file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::chordVelocity,            "chordVelocity",            false, R::boundedInt,   100,                           0,                   127,                    file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::melodyVelocity,           "melodyVelocity",           false, R::boundedInt,   100,                           0,                   127,                    file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::chordSound,               "chordSoundV2",             false, R::boundedInt,   0,                             0,                   readersBound,           file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::melodySound,              "melodySoundV2",            false, R::boundedInt,   0,                             0,                   readersBound,           file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::progressionHeight,        "progressionHeight",        true,  R::boundedInt,   B::defaultProgressionHeight,   B::minPanelHeight,   B::maxPanelHeight,      file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::pickerHeight,             "pickerHeight",             true,  R::boundedInt,   B::defaultPickerHeight,        B::minPanelHeight,   B::maxPanelHeight,      file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::pickerHeightSaved,        "pickerHeightSaved",        true,  R::boundedInt,   B::defaultPickerHeight,        B::minPanelHeight,   B::maxPanelHeight,      file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::suggestionsCollapsed,     "suggestionsCollapsed",     true,  R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::pickerCollapsed,          "pickerCollapsed",          true,  R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::sidebarCollapsed,         "sidebarCollapsed",         true,  R::propertyBool, 0,                             none,                none,                   file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::sidebarWidth,             "sidebarWidth",             true,  R::boundedInt,   B::defaultSidebarWidth,        B::minSidebarWidth,  B::maxSidebarWidth,     file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::logicalHeight,            "logicalHeight",            true,  R::boundedInt,   0,                             0,                   B::maxLogicalHeight,    file,      viaProgram, nullptr, noOption,                                           notAnOption },
        { K::includeMelodyOnExport,    "includeMelodyOnExport",    false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::includeMelodyOnExport),    atOpen },
        { K::showSlashInversions,      "showSlashInversions",      false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::showSlashInversions),      atOpen },
        { K::showChordKeyboard,        "showChordKeyboard",        false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::showChordKeyboard),        atOpen },
        { K::chordKeyboardOffset,      "chordKeyboardOffset",      false, R::plainInt,     0,                             none,                none,                   program,   viaProgram, nullptr, optionNumber (&AppOptions::chordKeyboardOffset),    atOpen },
        { K::guitarShowTones,          "guitarShowTones",          false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::guitarShowTones),          atOpen },
        { K::autoChordToneFilter,      "autoChordToneFilter",      false, R::textFlag,     1,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::autoChordToneFilter),      atOpen },
        { K::splitVoiceTracksOnExport, "splitVoiceTracksOnExport", false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::splitVoiceTracksOnExport), atOpen },
        { K::autoTrimImportSilence,    "autoTrimImportSilence",    false, R::textFlag,     1,                             none,                none,                   program,   viaProgram, nullptr, optionFlag (&AppOptions::autoTrimImportSilence),    atOpen },
        { K::darkMode,                 "darkMode",                 false, R::textFlag,     0,                             none,                none,                   program,   viaProgram, nullptr, noOption,                                           notAnOption },
        { K::updateCheckLastDay,       "updateCheckLastDay",       false, R::text,         none,                          none,                none,                   program,   viaProgram, nullptr, noOption,                                           notAnOption },
        { K::knownPlugins,             "knownPluginsXml",          false, R::text,         none,                          none,                none,                   program,   viaProgram, nullptr, noOption,                                           notAnOption },
        { K::hasScannedVst3,           "hasScannedVst3",           false, R::exactOne,     0,                             none,                none,                   program,   viaProgram, nullptr, noOption,                                           notAnOption },
        { K::midiFileFolder,           "midiFileFolder",           false, R::text,         none,                          none,                none,                   program,   viaProgram, nullptr, noOption,                                           notAnOption },
        { K::interfaceTourShown,       "interfaceTourShown",       false, R::propertyBool, 0,                             none,                none,                   file,      direct,     ".tour", noOption,                                           notAnOption },
        { K::patternIntroShown,        "patternIntroShown",        false, R::propertyBool, 0,                             none,                none,                   file,      direct,     ".patternintro", noOption,                                           notAnOption },
    } };

    // settingRow uses the key's value as an index, so the row at index 1 must hold the key whose
    // value is 1. A row left out in the middle or put in the wrong place moves the rows after it
    // off their index, and the build stops instead of one setting being read by another's rules.
    constexpr bool rowsInKeyOrder()
    {
        for (size_t i = 0; i < table.size(); ++i)
            if ((size_t) table[i].key != i)
                return false;
        return true;
    }
    static_assert (rowsInKeyOrder(), "one row per key, in the order of SettingKey");

    // The first test fails a row when only one of two things holds: it names an option, or it
    // names a moment to read it. An option without a moment would be written on every change but
    // skipped when the options are read at start or at opening. The second test fails a row that
    // names both a flag and a number, as the readers and writers handle one per row.
    constexpr bool everyOptionReadOnce()
    {
        for (const auto& row : table)
            if ((row.option.flag != nullptr || row.option.number != nullptr) != (row.readAt != notAnOption)
                || (row.option.flag != nullptr && row.option.number != nullptr))
                return false;
        return true;
    }
    static_assert (everyOptionReadOnce(), "a key keeps one option, and the moment it is read names one");

    // Every reading gives a double, so flags travel as 1.0 and 0.0 and share one return type with
    // the numbers.
    double flag (bool on) { return on ? 1.0 : 0.0; }
}

// The table exists for the whole run of the program, so references to its rows can be kept.
// Walking it goes in the order of SettingKey.
const std::array<SettingRow, (size_t) numSettingKeys>& settingsTable()
{
    return table;
}

// The index is not checked: the key must be one that has a row, so numSettingKeys itself is not
// allowed.
const SettingRow& settingRow (SettingKey key)
{
    return table[(size_t) key];
}

// The stored name can differ from the key's: chordSound is stored as "chordSoundV2" and
// knownPlugins as "knownPluginsXml". Changing a name in the table makes values saved under the old
// one unreachable. The prefix is joined on without a separator, so with "abc" the picker height is
// stored as "abcpickerHeight", while hostSync, which is not kept per wrapper, stays "hostSync".
juce::String settingName (SettingKey key, const juce::String& wrapperPrefix)
{
    const auto& row = settingRow (key);
    return row.perWrapper ? wrapperPrefix + row.name : juce::String (row.name);
}

// An absent value (no optional) and a stored empty string are different inputs, and the readings
// treat them differently, so a caller must not turn one into the other. The result is always a
// number; for a text setting it is just the fallback, and the caller uses the stored text itself.
double readStoredSetting (const SettingRow& row, const std::optional<juce::String>& stored, const SettingQuery& query)
{
    // The caller's own fallback and upper bound come before the row's. The sounds need this for
    // their bound, since the table only gives them the largest int.
    const double fallback = query.fallback.value_or (row.defaultValue);
    const double highest = query.highest.value_or (row.highest);

    switch (row.reading)
    {
        // An empty string counts as absent here. The text is not trimmed, and words read as zero:
        // "2" is on, while "0" and "true" are both off.
        case R::integerFlag:
            return stored.has_value() && stored->isNotEmpty() ? flag (stored->getIntValue() != 0) : fallback;

        // The tolerant flag: spaces around the text are dropped, and blank text gives the
        // fallback. "1" and " TRUE " are on; "yes" is off, as it has no leading number and is not
        // the word true.
        case R::textFlag:
        {
            const auto text = stored.value_or (juce::String()).trim();
            return text.isEmpty() ? fallback : flag (text.getIntValue() != 0 || text.equalsIgnoreCase ("true"));
        }

        // Only an absent value gives the fallback. A stored empty string reads as zero and so is
        // off, even where the fallback is on.
        case R::propertyBool:
            return stored.has_value() ? flag (stored->getIntValue() != 0) : fallback;

        // The fallback is limited as well as the stored value. For chordVelocity, with bounds 0
        // and 127, a stored "300" gives 127, "-5" gives 0, text without a number gives 0, and an
        // absent value gives 100. The lowest bound must not be above the highest, so a caller's
        // own upper bound has to be at least the row's lowest.
        case R::boundedInt:
            return juce::jlimit ((int) row.lowest, (int) highest, stored.has_value() ? stored->getIntValue() : (int) fallback);

        // Takes any integer: a stored "-12" for chordKeyboardOffset comes back as -12, and blank
        // text gives the fallback.
        case R::plainInt:
        {
            const auto text = stored.value_or (juce::String()).trim();
            return text.isEmpty() ? fallback : (double) text.getIntValue();
        }

        // The limits come from the shared layout function, not from the highest value worked out
        // above, so an upper bound in the query has no effect on a scale.
        case R::boundedScale:
            return EditorLayoutBounds::boundedScale (stored.has_value() ? stored->getDoubleValue() : fallback);

        // The strictest flag: the text must be exactly "1". A stored "2", "true" or "1" with a
        // space beside it is off, and only an absent value gives the fallback.
        case R::exactOne:
            return stored.has_value() ? flag (*stored == "1") : fallback;

        case R::text:
            break;
    }

    return fallback;
}

} // namespace ostinel
