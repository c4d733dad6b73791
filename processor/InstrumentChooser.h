#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostinel
{

class OstinelAudioProcessor;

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

// Message thread.
InstrumentChoices makeInstrumentChoices (OstinelAudioProcessor& processor);

// The user's choice of shown.instruments[index], or of "No Instrument" for index -1:
// "No Instrument" switches the hosted instrument off and unloads it, so the built-in
// synthesisers play; the instrument already in use opens its window; another one
// (still known to the scanner) starts loading, to be used and shown when it is in.
// An index past the shown list, or an instrument a later scan no longer knows, changes
// nothing. Message thread.
void applyInstrumentChoice (OstinelAudioProcessor& processor, const InstrumentChoices& shown, int index);

// "Scan complete — 12 VST3 instruments found" (one: "1 VST3 instrument").
juce::String scanCompleteStatus (int instrumentCount);

} // namespace ostinel
