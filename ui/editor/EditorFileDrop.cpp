/*
 * Lets a MIDI file be dragged onto the editor and hands it to the import flow. The drag callbacks
 * share one flag, fileDragActive, and ask for a repaint when they set or clear it;
 * paintOverChildren() turns the flag into a veil over the child components. Both the interest test
 * and the drop use firstMidiFilePath(), so they agree on which file counts.
 */
#include "OstinelAudioProcessorEditor.h"

#include "logic/MidiFileDrop.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    // The veil's own colours: the window shows through it, the frame in the accent of
    // the dark theme and in a purple on the light one.
    juce::Colour veilColour (bool dark)
    {
        return dark ? theme::background (theme::Mode::dark).withAlpha ((juce::uint8) 140)
                    : juce::Colours::white.withAlpha ((juce::uint8) 153);
    }

    juce::Colour frameColour (bool dark)
    {
        return dark ? theme::accent (theme::Mode::dark) : juce::Colour (0xff5b3b99);
    }
}

bool OstinelAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return firstMidiFilePath (files).isNotEmpty();
}

void OstinelAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragActive = true;
    repaint();
}

void OstinelAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    fileDragActive = false;
    repaint();
}

void OstinelAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragActive = false;
    repaint();

    const auto path = firstMidiFilePath (files);
    if (path.isNotEmpty())
        midiImportFlow.promptProcessImportedMidi (juce::File::createFileWithoutCheckingPath (path));
}

void OstinelAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Comes before the drag test so that an ordinary paint reaches it too.
    readLibraryOnceOnScreen();

    if (! fileDragActive)
        return;

    const bool dark = isDarkTheme();
    const auto bounds = getLocalBounds();
    g.setColour (veilColour (dark));
    g.fillRect (bounds);

    const auto frame = frameColour (dark);
    g.setColour (frame.withAlpha ((juce::uint8) 230));
    // Sits 8 pixels inside the window, so 600 by 400 gives a frame of 584 by 384. Below 16 pixels
    // the clamp yields 0 instead of a negative length.
    g.drawRoundedRectangle (juce::Rectangle<float> (8.0f, 8.0f, (float) juce::jmax (getWidth() - 16, 0),
                                                    (float) juce::jmax (getHeight() - 16, 0)),
                            12.0f, 3.0f);

    g.setColour (frame);
    g.setFont (theme::sansFont (*this, 20.0f, juce::Font::bold));
    g.drawText ("Drop MIDI to import", bounds, juce::Justification::centred, true);
}

} // namespace ostinel
