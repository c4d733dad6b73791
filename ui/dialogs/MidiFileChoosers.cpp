/*
 * Builds the save and import choosers through one shared helper, so that they differ only in title
 * and file patterns; neither factory opens a dialog, as that happens when the caller launches the
 * result.
 */
#include "MidiFileChoosers.h"

namespace ostinel
{

namespace
{
    std::unique_ptr<juce::FileChooser> makeMidiFileChooser (const juce::String& title, const juce::File& start,
                                                           const juce::String& patterns)
    {
        return std::make_unique<juce::FileChooser> (title, start, patterns, true, false, nullptr);
    }
}

std::unique_ptr<juce::FileChooser> makeSaveMidiFileChooser (const juce::File& start)
{
    return makeMidiFileChooser ("Save MIDI file", start, "*.mid");
}

std::unique_ptr<juce::FileChooser> makeImportMidiFileChooser (const juce::File& start)
{
    return makeMidiFileChooser ("Import MIDI file", start, "*.mid;*.midi");
}

} // namespace ostinel
