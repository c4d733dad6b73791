// The settings file as the processor and its editor write and read it: the keys, their
// texts, and what each key's stored text reads as.

#include "EditorTestSupport.h"

#include <map>
#include <string>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

using SettingsKeys = EditorTest;

// Keys the standalone program's holder owns: not ours to pin.
bool isHoldersKey (const juce::String& key)
{
    // The comparison is exact and case-sensitive. Both the written file and the reference file
    // pass through this filter, so a holder's key in either one can neither be missed nor be
    // reported as extra.
    return juce::StringArray { "filterState", "audioSetup", "shouldMuteInput", "lastStateFile", "windowX", "windowY" }.contains (key);
}

// Flattens a settings file into a sorted map so that two files can be compared without regard to
// the order of their entries. If a name occurs twice, the later text wins. A file that does not
// parse gives an empty map and a recorded failure.
std::map<std::string, std::string> keysAndTexts (const juce::File& file)
{
    std::map<std::string, std::string> keys;
    const auto xml = juce::parseXML (file);
    // An ASSERT macro cannot be used in a function that returns a value, so this records the
    // failure and the test for null below does the leaving.
    EXPECT_NE (xml, nullptr) << file.getFullPathName();
    if (xml == nullptr)
        return keys;

    // Looks at direct children with this tag alone. An entry without a "val" attribute reads as an
    // empty text, the same as one whose text is empty.
    for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = value->getStringAttribute ("name");
        if (! isHoldersKey (name))
            keys[name.toStdString()] = value->getStringAttribute ("val").toStdString();
    }
    return keys;
}

// A first start in a host: the user goes through every menu option, the volumes, the
// sounds, the scale and the theme, meets the tour and the pattern introduction, syncs to
// the host and closes the window. The file must then hold exactly these keys and texts,
// whatever carries them there.
TEST_F (SettingsKeys, AFirstSessionInAHostWritesExactlyTheKeysAndTextsOfTheReferenceFile)
{
    // With either marker file still there, this would not be a first start. wasShownOnce further
    // down takes such a file name together with a settings key.
    getSharedDataFile (".tour").deleteFile();
    getSharedDataFile (".patternintro").deleteFile();

    {
        // The inner block ends the session: the editor is declared after the rig and so is
        // destroyed before it, and the file is read once both are gone. The VST3 wrapper type
        // makes this a start in a host.
        ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
        auto editor = openEditor (*rig);
        auto& toolbar = editor->getToolbar();

        toolbar.onScaleChosen (1.25f);
        toolbar.onThemeChanged (true);

        auto& state = rig->getAppState();
        // Each option gets a value other than the one an absent key reads as in the table of the
        // next test: autoChordToneFilter reads 1 there and is set to false, chordKeyboardOffset
        // reads 0 and is set to -12. A default written by accident would therefore differ from the
        // chosen text.
        state.setOption (&AppOptions::includeMelodyOnExport, true);
        state.setOption (&AppOptions::sendMelodyOnChannel2, true);
        state.setOption (&AppOptions::showSlashInversions, true);
        state.setOption (&AppOptions::autoChordToneFilter, false);
        state.setOption (&AppOptions::splitVoiceTracksOnExport, true);
        state.setOption (&AppOptions::autoTrimImportSilence, false);
        state.setOption (&AppOptions::loopRestEnabled, false);
        state.setOption (&AppOptions::showChordKeyboard, true);
        state.setOption (&AppOptions::guitarShowTones, true);
        state.setOption (&AppOptions::chordKeyboardOffset, -12);
        // Delivers the pending change broadcast now, so listeners have heard of the options before
        // the session goes on.
        state.dispatchPendingMessages();

        // The model's setter and the toolbar's callback are separate calls, and both are made
        // here. The chord and melody values differ (90 and 0, then sounds 2 and 1), so swapped
        // keys would show up as wrong texts.
        rig->getAppState().setChordVelocity (90);
        toolbar.onChordVelocityChanged (90);
        rig->getAppState().setMelodyVelocity (0);
        toolbar.onMelodyVelocityChanged (0);
        toolbar.onChordSoundChosen (2);
        toolbar.onMelodySoundChosen (1);

        rig.setParameter ("hostSync", 1.0f);
        rig.tick();

        // 300 lies inside the range of 140 to 400 that the sidebar keeps its width in, so it must
        // come out unchanged, also after the collapse that follows.
        editor->getSidebar().setSidebarWidth (300);
        editor->getSidebar().setCollapsed (true);

        toolbar.onShowPatterns();
        // Work posted by the calls above has to run while the editor still exists, hence before
        // the block closes.
        runPendingMessages (20);
    }

    // Reading earlier could catch the file before the last change is in it. The test stops here if
    // the writes do not finish, as a comparison would then mean nothing.
    ASSERT_TRUE (waitForSettingsWrites());
    const auto written = keysAndTexts (platform::getSettingsFile());
    const auto reference = keysAndTexts (juce::File (OSTINEL_TEST_DATA_DIR).getChildFile ("settings-reference.xml"));
    // An empty reference would let the loop over its keys pass without checking anything.
    ASSERT_FALSE (reference.empty());

    // The comparison runs in both directions. This loop finds keys that are missing or hold
    // another text, and the loop after it finds keys that the reference does not know.
    for (const auto& [key, text] : reference)
    {
        const auto found = written.find (key);
        if (found == written.end())
            ADD_FAILURE() << key << " was not written";
        else
            EXPECT_EQ (found->second, text) << key;
    }

    for (const auto& [key, text] : written)
        EXPECT_TRUE (reference.count (key) == 1) << key << " = \"" << text << "\" is not in the reference file";
}

// Every key the processor and the editor read, stored as each of a set of odd texts (or
// absent), reads as the value in its row: the defaults, the bounds and each key's own
// way of reading a flag or a number.
TEST_F (SettingsKeys, EveryStoredTextOfEveryKeyReadsAsItsRowSays)
{
    // One column of the table for each text, in the same order as the numbers of a row. The null
    // pointer stands for a key that is not stored at all, which is a different case from a stored
    // empty text: chordVelocity reads 100 when absent and 0 when empty.
    const char* const texts[] = { nullptr, "", " 1 ", "true", "TRUE", "abc", "-5", "99999", "1e9" };
    constexpr int numTexts = (int) std::size (texts);

    using Reader = std::function<double (OstinelAudioProcessor&, OstinelAudioProcessorEditor&)>;
    struct Row
    {
        // The key also goes into the failure message, next to the stored text.
        const char* key;
        Reader read;
        // One type for flags, whole numbers and scales, so one comparison serves all rows; 0.5 and
        // 1.5 are exact in binary. A row with too few numbers still compiles and has its last
        // columns filled with zero, so a new text needs a new number in each row.
        double expected[numTexts]; // absent, "", " 1 ", "true", "TRUE", "abc", "-5", "99999", "1e9"
    };

    // Presets are counted from 0, so the highest valid one is one below the size. A stored 99999
    // is expected to end up there.
    const int lastPreset = (int) getSynthPresets().size() - 1;
    const auto flag = [] (bool AppOptions::* option)
    {
        // The pointer to member is captured by value because the returned reader outlives the call
        // of flag.
        return [option] (OstinelAudioProcessor& p, OstinelAudioProcessorEditor&) { return (double) (p.getAppState().getOptions().*option); };
    };

    // The processor's layout is read before the editor takes it: its values as the processor read them.
    struct ProcessorReadings
    {
        // The order of these members matters: they are filled by position in the loop below.
        int progressionHeight, pickerHeight, pickerHeightSaved, sidebarWidth, logicalHeight;
        bool suggestionsCollapsed, pickerCollapsed, sidebarCollapsed;
        float editorScale;
    } readings {};
    const auto kept = [&readings] (auto ProcessorReadings::* field)
    {
        // Captures the one readings object by reference, so a reader made before the loop sees the
        // values of the column that is current when it is called.
        return [&readings, field] (OstinelAudioProcessor&, OstinelAudioProcessorEditor&) { return (double) (readings.*field); };
    };

    // The rows differ in how a text is read. "true" counts as 1 for darkMode but as 0 for
    // sendMelodyOnChannel2. "1e9" gives editorScale its upper bound 1.5, while progressionHeight
    // takes it as 1 and lifts that to its lower bound 60. An absent progressionHeight is 180,
    // whereas an empty one reads as 0 and also becomes 60. hostSync and hasScannedVst3 stay 0
    // whatever text is stored.
    const Row rows[] = {
        // key                               reader                                                                                  absent   ""      " 1 "  "true" "TRUE" "abc"  "-5"    "99999" "1e9"
        { "loopRestEnabled",          flag (&AppOptions::loopRestEnabled),                                                              { 1,      1,      1,     0,     0,     0,     1,      1,      1 } },
        { "sendMelodyOnChannel2",     [] (auto& p, auto&) { return (double) (p.getAppState().getOptions().sendMelodyOnChannel2 && p.isMelodyOnChannel2()); },
                                                                                                                                      { 0,      0,      1,     0,     0,     0,     1,      1,      1 } },
        { "hostSync",                 [] (auto& p, auto&) { return (double) p.getParameterValues().hostSync(); },                                    { 0,      0,      0,     0,     0,     0,     0,      0,      0 } },
        { "editorScale",              kept (&ProcessorReadings::editorScale),                                                         { 1,      0.5,    1,     0.5,   0.5,   0.5,   0.5,    1.5,    1.5 } },
        { "chordVelocity",            [] (auto& p, auto&) { return (double) p.getAppState().chordVelocity; },                              { 100,    0,      1,     0,     0,     0,     0,      127,    1 } },
        { "melodyVelocity",           [] (auto& p, auto&) { return (double) p.getAppState().melodyVelocity; },                             { 100,    0,      1,     0,     0,     0,     0,      127,    1 } },
        { "chordSoundV2",             [] (auto& p, auto&) { return (double) p.getBuiltInSound (false); },                              { 0,      0,      1,     0,     0,     0,     0,      (double) lastPreset, 1 } },
        { "melodySoundV2",            [] (auto& p, auto&) { return (double) p.getBuiltInSound (true); },                             { 0,      0,      1,     0,     0,     0,     0,      (double) lastPreset, 1 } },
        { "uiOther_progressionHeight", kept (&ProcessorReadings::progressionHeight),                                                  { 180,    60,     60,    60,    60,    60,    60,     2000,   60 } },
        { "uiOther_pickerHeight",     kept (&ProcessorReadings::pickerHeight),                                                        { 266,    60,     60,    60,    60,    60,    60,     2000,   60 } },
        { "uiOther_pickerHeightSaved", kept (&ProcessorReadings::pickerHeightSaved),                                                  { 266,    60,     60,    60,    60,    60,    60,     2000,   60 } },
        { "uiOther_suggestionsCollapsed", kept (&ProcessorReadings::suggestionsCollapsed),                                            { 0,      0,      1,     0,     0,     0,     1,      1,      1 } },
        { "uiOther_pickerCollapsed",  kept (&ProcessorReadings::pickerCollapsed),                                                     { 0,      0,      1,     0,     0,     0,     1,      1,      1 } },
        { "uiOther_sidebarCollapsed", kept (&ProcessorReadings::sidebarCollapsed),                                                    { 0,      0,      1,     0,     0,     0,     1,      1,      1 } },
        { "uiOther_sidebarWidth",     kept (&ProcessorReadings::sidebarWidth),                                                        { 208,    140,    140,   140,   140,   140,   140,    400,    140 } },
        { "uiOther_logicalHeight",    kept (&ProcessorReadings::logicalHeight),                                                       { 0,      0,      1,     0,     0,     0,     0,      4000,   1 } },
        { "includeMelodyOnExport",    flag (&AppOptions::includeMelodyOnExport),                                                        { 0,      0,      1,     1,     1,     0,     1,      1,      1 } },
        { "showSlashInversions",      flag (&AppOptions::showSlashInversions),                                                          { 0,      0,      1,     1,     1,     0,     1,      1,      1 } },
        { "showChordKeyboard",        flag (&AppOptions::showChordKeyboard),                                                            { 0,      0,      1,     1,     1,     0,     1,      1,      1 } },
        { "chordKeyboardOffset",      [] (auto& p, auto&) { return (double) p.getAppState().getOptions().chordKeyboardOffset; },                        { 0,      0,      1,     0,     0,     0,     -5,     99999,  1 } },
        { "guitarShowTones",          flag (&AppOptions::guitarShowTones),                                                              { 0,      0,      1,     1,     1,     0,     1,      1,      1 } },
        { "autoChordToneFilter",      flag (&AppOptions::autoChordToneFilter),                                                          { 1,      1,      1,     1,     1,     0,     1,      1,      1 } },
        { "splitVoiceTracksOnExport", flag (&AppOptions::splitVoiceTracksOnExport),                                                     { 0,      0,      1,     1,     1,     0,     1,      1,      1 } },
        { "autoTrimImportSilence",    flag (&AppOptions::autoTrimImportSilence),                                                        { 1,      1,      1,     1,     1,     0,     1,      1,      1 } },
        { "darkMode",                 [] (auto&, auto& editor) { return (double) editor.getToolbar().darkTheme; },                    { 0,      0,      1,     1,     1,     0,     1,      1,      1 } },
        { "patternIntroShown",        [] (auto&, auto&) { return (double) wasShownOnce (".patternintro", "patternIntroShown"); },    { 0,      0,      1,     0,     0,     0,     1,      1,      1 } },
        { "hasScannedVst3",           [] (auto& p, auto&) { return (double) p.getScannerService().hasScanned(); },                   { 0,      0,      0,     0,     0,     0,     0,      0,      0 } },
    };

    // Removes the marker file so that the patternIntroShown row depends on the stored key.
    getSharedDataFile (".patternintro").deleteFile();

    for (int column = 0; column < numTexts; ++column)
    {
        // Clears what the previous column's processor and editor may have saved. For the first
        // column it also is the whole set-up, as nothing is written then.
        deleteSettingsFile();
        if (texts[column] != nullptr)
        {
            std::vector<std::pair<juce::String, juce::var>> stored;
            // All keys get the same text in one file, so nine starts cover the whole table instead
            // of one start for each cell.
            for (const auto& row : rows)
                stored.emplace_back (row.key, juce::var (texts[column]));
            writeSettings (stored);
        }

        // Made after the file is written, so that the processor starts on these texts.
        ProcessorRig rig;
        // Filled by position: five whole numbers, three flags, then the scale. Two exchanged
        // numbers would still compile, so keep this in step with the struct. It has to happen
        // before openEditor.
        readings = { rig->getKeptLayout().progressionHeight, rig->getKeptLayout().pickerHeight, rig->getKeptLayout().pickerHeightSaved, rig->getKeptLayout().sidebarWidth, rig->getKeptLayout().logicalHeight,
                     rig->getKeptLayout().suggestionsCollapsed, rig->getKeptLayout().pickerCollapsed, rig->getKeptLayout().sidebarCollapsed, rig->getKeptLayout().editorScale };
        auto editor = openEditor (*rig);

        // A wrong cell does not stop the loop, so one run shows all rows that differ. The message
        // tests for null first because a std::string must not be built from a null pointer.
        for (const auto& row : rows)
            EXPECT_EQ (row.read (*rig, *editor), row.expected[column])
                << row.key << " stored as " << (texts[column] == nullptr ? "nothing" : ("\"" + std::string (texts[column]) + "\""));
    }
}

} // namespace
