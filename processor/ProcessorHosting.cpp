// The hosted instrument as the processor runs it: the chooser's choices applied, a
// restored instrument loaded, and what a finished load changes.

#include "OstinelAudioProcessor.h"

namespace ostinel
{

// The identifier the chooser selects: the hosted instrument's while it is in use.
juce::String OstinelAudioProcessor::hostedIdentifierInUse() const
{
    return hostedActive.load() ? hostedInstrument.getPluginIdentifier() : juce::String();
}

InstrumentChoices OstinelAudioProcessor::getInstrumentChoices()
{
    return makeInstrumentChoices (getScannerService().getInstrumentList(), hostedIdentifierInUse());
}

void OstinelAudioProcessor::applyInstrumentChoice (const InstrumentChoices& shown, int index)
{
    // The scanner service is made on first use: only a shown instrument needs its list.
    const bool instrumentShown = juce::isPositiveAndBelow (index, shown.instruments.size());
    const auto action = instrumentChoiceAction (shown, index,
                                                instrumentShown ? getScannerService().getInstrumentList() : juce::Array<juce::PluginDescription>(),
                                                hostedIdentifierInUse());

    switch (action.kind)
    {
        case InstrumentChoiceAction::Kind::none:
            return;

        case InstrumentChoiceAction::Kind::builtInSounds:
            leaveHostedInstrument();
            return;

        case InstrumentChoiceAction::Kind::showWindow:
            hostedInstrument.showEditorWindow();
            return;

        case InstrumentChoiceAction::Kind::load:
            openHostedEditorOnLoad = true;
            hostedActive.store (true);
            hostedActiveKept = false;
            appState.postStatus ("Loading " + action.instrument.name + juce::String::fromUTF8 ("\xe2\x80\xa6"));
            hostedInstrument.load (action.instrument, getSampleRate(), getBlockSize());
            hostedInstrumentChanged();
            return;
    }
}

void OstinelAudioProcessor::leaveHostedInstrument()
{
    hostedActive.store (false);
    hostedActiveKept = false;
    hostedInstrument.unload();
    hostedInstrumentChanged();
}

void OstinelAudioProcessor::performPendingHostedRequest()
{
    if (! pendingHostedRequest.exchange (false))
        return;

    juce::String description;
    juce::MemoryBlock state;
    bool active = false;
    {
        const juce::ScopedLock lock (pendingHostedLock);
        std::swap (description, pendingHostedDescription);
        std::swap (state, pendingHostedState);
        std::swap (active, pendingHostedActive);
    }

    openHostedEditorOnLoad = false;
    hostedActiveKept = false;

    if (description.isNotEmpty())
    {
        hostedInstrument.pendingState = std::move (state);
        hostedActive.store (active);
        // Only a plug-in a scan found is loaded, whatever file the state names.
        hostedInstrument.loadFromXml (description, getScannerService().getInstrumentList(), getSampleRate(), getBlockSize());
    }
    else
    {
        hostedActive.store (false);
        hostedInstrument.unload();
    }

    hostedSnapshotOutOfDate = true;
}

void OstinelAudioProcessor::onHostedInstrumentLoaded (bool ok, const juce::String& text)
{
    if (ok)
    {
        hostedActiveKept = false;
        appState.postStatus (text + " ready");
        // Opens nothing while no editor is open.
        if (openHostedEditorOnLoad)
            hostedInstrument.showEditorWindow();
    }
    else
    {
        const bool wasActive = hostedActive.exchange (false);
        hostedActiveKept = wasActive && hostedInstrument.hasDescription.load() && ! hostedInstrument.hasInstance();
        appState.postStatus (text.isNotEmpty() ? "Couldn't load instrument: " + text
                                               : juce::String::fromUTF8 ("Couldn't load instrument \xe2\x80\x94 using internal sounds"));
    }

    openHostedEditorOnLoad = false;
    hostedSnapshotOutOfDate = true;
    wakeTimer();
}

} // namespace ostinel
