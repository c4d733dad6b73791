#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostinel
{

// What the "Choose VST3 Plugin" dialog shows: "No Instrument" and the instruments the
// scan found, with the row of the instrument in use selected. The dialog keeps this
// and hands it back with the row the user selected, so that what is applied is the
// entry the user saw even if the known list changed while the dialog was open.
struct InstrumentChoices
{
    juce::Array<juce::PluginDescription> instruments;   // row i + 1 shows instruments[i]
    juce::StringArray names;                            // "No Instrument", then each instrument's name
    int selectedRow = 0;                                // the hosted instrument's row while it is in use, else 0
};

// The choices over the instruments the scanner knows. identifierInUse is the hosted
// instrument's identifier string while it is in use, else empty.
InstrumentChoices makeInstrumentChoices (const juce::Array<juce::PluginDescription>& known, const juce::String& identifierInUse);

// What the user's choice of shown.instruments[index], or of "No Instrument" for index -1,
// asks for: "No Instrument" the built-in synthesisers (the hosted instrument switched off
// and unloaded); the instrument already in use its window; another one, still known to
// the scanner, its load (to be used and shown when it is in). An index past the shown
// list, or an instrument a later scan no longer knows, asks for nothing.
struct InstrumentChoiceAction
{
    enum class Kind
    {
        none,
        builtInSounds,
        showWindow,
        load
    };

    Kind kind = Kind::none;
    juce::PluginDescription instrument;   // the one to load
};

InstrumentChoiceAction instrumentChoiceAction (const InstrumentChoices& shown, int index,
                                              const juce::Array<juce::PluginDescription>& known,
                                              const juce::String& identifierInUse);

// "Scan complete — 12 VST3 instruments found" (one: "1 VST3 instrument").
juce::String scanCompleteStatus (int instrumentCount);

} // namespace ostinel
