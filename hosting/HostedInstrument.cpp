/*
 * Loads one VST3 instrument in the background, keeps it prepared for the host's settings and adds
 * its sound to the processor's output. A load goes from loadAsync through createInstance and
 * prepareNewInstance to installInstance, which swaps the finished instance in. The instance and
 * its render buffer change hands under the processor's callback lock, while slow plug-in calls are
 * made outside it. The ready flag tells whether the instance is prepared for the current settings.
 * Posted calls check aliveFlag and a generation counter, so that a destroyed owner or a newer
 * request makes them lapse.
 */
#include "HostedInstrument.h"

#include <cmath>

namespace ostinel
{

namespace
{
    // Stand in while the caller has no valid rate or block size to create the plug-in with; the
    // real settings are applied when it is prepared.
    constexpr double fallbackSampleRate = 44100.0;
    constexpr int fallbackBlockSize = 512;

    juce::String singleLineXml (const juce::PluginDescription& description)
    {
        return description.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }

    // The ids of a decide which comparison counts. A non-zero uniqueId settles it alone; only when
    // it is 0 does deprecatedUid count, and with both 0 nothing matches.
    bool sameClass (const juce::PluginDescription& a, const juce::PluginDescription& b)
    {
        if (a.pluginFormatName != b.pluginFormatName)
            return false;
        if (a.uniqueId != 0)
            return a.uniqueId == b.uniqueId;
        return a.deprecatedUid != 0 && a.deprecatedUid == b.deprecatedUid;
    }

    // Where the transport stands the given samples into a block that starts at position.
    juce::AudioPlayHead::PositionInfo positionLater (juce::AudioPlayHead::PositionInfo position, int samples, double rate) noexcept
    {
        // Written as a negation so that a rate that is not a number is turned away as well.
        if (samples <= 0 || ! (rate > 0.0))
            return position;

        const double seconds = samples / rate;
        if (const auto time = position.getTimeInSamples())
            position.setTimeInSamples (*time + samples);
        if (const auto time = position.getTimeInSeconds())
            position.setTimeInSeconds (*time + seconds);

        const auto ppq = position.getPpqPosition();
        const auto bpm = position.getBpm();
        // Without a tempo, or with the transport stopped, the musical position stays as it is.
        if (! (ppq.hasValue() && bpm.hasValue()) || ! position.getIsPlaying())
            return position;

        // In quarter notes: 24000 samples at 48000 Hz are half a second, which at 120 bpm is 1
        // quarter.
        const double later = *ppq + seconds * *bpm / 60.0;
        position.setPpqPosition (later);

        const auto barStart = position.getPpqPositionOfLastBarStart();
        const auto meter = position.getTimeSignature();
        if (barStart.hasValue() && meter.hasValue() && meter->numerator > 0 && meter->denominator > 0)
        {
            // In quarter notes as well: 6/8 gives 6 * 4 / 8 = 3. With the bar start at 0 and the
            // position at 7, two whole bars have passed, so the bar start moves to 6 and the count
            // rises by 2.
            const double barLength = meter->numerator * 4.0 / meter->denominator;
            const double bars = std::floor ((later - *barStart) / barLength);
            // A result that is not finite must not reach the conversion to an integer, and within
            // the same bar nothing changes.
            if (std::isfinite (bars) && bars > 0.0)
            {
                position.setPpqPositionOfLastBarStart (*barStart + bars * barLength);
                if (const auto count = position.getBarCount())
                    position.setBarCount (*count + (juce::int64) bars);
            }
        }
        return position;
    }
}

// Prefers the entry in the same file and otherwise takes the first of the same class, so an
// instrument that has moved is still found. The pointer leads into known and is valid only as long
// as that array is; null means no match.
const juce::PluginDescription* findKnownPlugin (const juce::PluginDescription& saved,
                                                const juce::Array<juce::PluginDescription>& known)
{
    const juce::PluginDescription* found = nullptr;
    for (const auto& entry : known)
    {
        if (! sameClass (saved, entry))
            continue;
        if (entry.fileOrIdentifier == saved.fileOrIdentifier)
            return &entry;
        if (found == nullptr)
            found = &entry;
    }
    return found;
}

//==============================================================================
HostedInstrument::HostedInstrument (juce::AudioProcessor& owner) : processor (owner)
{
    formatManager.addFormat (new juce::VST3PluginFormat());
    // Reserved up front so that splitting a block's events in renderBlock need not allocate on the
    // audio thread until they exceed this size.
    pieceMidi.ensureSize (pieceMidiBytes);
}

// The flag falls first, so that calls already posted to the message thread find it false and leave
// the object alone.
HostedInstrument::~HostedInstrument()
{
    *aliveFlag = false;
    unload();
}

void HostedInstrument::load (const juce::PluginDescription& description, double rate, int blockSize)
{
    // A newly chosen instrument starts with its own defaults. Loading from saved XML keeps the
    // pending state, to hand it to the new instance.
    pendingState.reset();
    loadAsync (description, rate, blockSize, false);
}

// Returns before anything is created. An instance already there stays in place until the new one
// is installed or the load fails.
void HostedInstrument::loadAsync (const juce::PluginDescription& description, double rate, int blockSize, bool restoreState)
{
    LoadRequest request;
    request.descriptionXml = singleLineXml (description);
    request.pluginName = description.name;
    request.pluginIdentifier = description.createIdentifierString();
    request.restoreState = restoreState;
    // Makes every earlier request stale, so of several loads in quick succession only the last is
    // carried through.
    request.generation = ++loadGeneration;

    // Saved meanwhile, the state names what is coming, with the state it will get.
    setStatus (request);
    // From here getState answers with the pending state: the status already names the new
    // instrument, and the old one's state must not be saved under that name.
    loading = true;

    const double creationRate = rate > 0.0 ? rate : fallbackSampleRate;
    const int creationBlockSize = blockSize > 0 ? blockSize : fallbackBlockSize;

    // Everything the call needs is copied into it. The alive flag is shared and tested first,
    // since loadGeneration may be read only while the object exists.
    juce::MessageManager::callAsync ([this, alive = aliveFlag, description, creationRate, creationBlockSize, request]
    {
        if (*alive && request.generation == loadGeneration)
            createInstance (description, creationRate, creationBlockSize, request);
    });
}

void HostedInstrument::createInstance (const juce::PluginDescription& description, double rate, int blockSize,
                                       const LoadRequest& request)
{
    juce::String error;
    PreparedInstance prepared;

    // A plug-in that throws while it is made, restored or prepared is one that failed to
    // load: the built-in synthesisers go on playing.
    try
    {
        auto created = formatManager.createPluginInstance (description, rate, blockSize, error);
        if (created != nullptr)
            prepared = prepareNewInstance (std::move (created), request);
    }
    catch (...)
    {
        prepared = {};
        error = request.pluginName + " failed while starting";
    }

    // The plug-in may have run the message loop; a newer request or an unload wins.
    if (! *aliveFlag || request.generation != loadGeneration)
        return;

    // Cleared before onLoadFinished is called, so that a callback asking for the state gets the
    // new instance's own.
    loading = false;

    if (prepared.instance != nullptr)
    {
        installInstance (std::move (prepared), request);
        if (onLoadFinished)
            onLoadFinished (true, request.pluginName);
        return;
    }

    // Either way a previous instrument is gone after a failure. A failed restore keeps the
    // description and the pending state, and getState goes on returning that state because there
    // is no instance; a failed fresh load clears everything.
    if (request.restoreState)
    {
        // Kept, so that saving again writes the same instrument and state.
        destroyInstance();
        setStatus (request);
    }
    else
    {
        unload();
    }

    // Called last, once the fields are settled, as the callback may start another load.
    if (onLoadFinished)
        onLoadFinished (false, error);
}

// Expects the state to restore in pendingState already. Text that cannot be read changes nothing,
// and the current instrument plays on. A known instrument is loaded in the usual way; an unknown
// one replaces the current one by name only.
void HostedInstrument::loadFromXml (const juce::String& descriptionXmlText, const juce::Array<juce::PluginDescription>& knownPlugins,
                                    double rate, int blockSize)
{
    juce::PluginDescription saved;
    const auto xml = juce::parseXML (descriptionXmlText);

    if (xml == nullptr || ! saved.loadFromXml (*xml))
    {
        if (onLoadFinished)
            onLoadFinished (false, "Invalid instrument description");
        return;
    }

    if (const auto* known = findKnownPlugin (saved, knownPlugins))
    {
        // Loads the scanned entry and not the saved one, so that its current location is used and
        // saved from now on.
        loadAsync (*known, rate, blockSize, true);
        return;
    }

    LoadRequest kept;
    // The text is kept exactly as it came, so that saving writes the same description back.
    kept.descriptionXml = descriptionXmlText;
    kept.pluginName = saved.name;
    kept.pluginIdentifier = saved.createIdentifierString();
    kept.restoreState = true;
    kept.generation = ++loadGeneration;

    // The raised generation makes a load still on its way return before it clears this flag, so it
    // is cleared here.
    loading = false;
    destroyInstance();
    setStatus (kept);

    if (onLoadFinished)
        onLoadFinished (false, saved.name + " is not among the scanned instruments");
}

// Works on an instance the audio thread cannot reach yet, so the lock is needed only to read the
// settings. An exception passes on to createInstance, which reports the load as failed.
HostedInstrument::PreparedInstance HostedInstrument::prepareNewInstance (std::unique_ptr<juce::AudioPluginInstance> created,
                                                                         const LoadRequest& request)
{
    if (request.restoreState && pendingState.getSize() > 0)
        created->setStateInformation (pendingState.getData(), (int) pendingState.getSize());

    created->setNonRealtime (offlineRendering.load());
    created->setPlayHead (&playHead);

    double rate;
    int blockSize;
    {
        // prepareToPlay may write both values from another thread; read under one lock, they
        // belong together.
        const juce::ScopedLock lock (processor.getCallbackLock());
        rate = sampleRate;
        blockSize = preparedBlockSize;
    }

    // Made first, so that nothing of ours can fail after the instance was prepared.
    PreparedInstance prepared;
    prepared.renderBuffer = makeRenderBuffer (*created, blockSize);

    // Without a rate the instance is installed unprepared, and a later prepareToPlay of the host
    // makes up for it.
    if (rate > 0.0)
    {
        created->setRateAndBufferSizeDetails (rate, blockSize);
        try
        {
            created->prepareToPlay (rate, blockSize);
            // Has to follow prepareToPlay, because it processes a block.
            reserveEventSpace (*created, prepared.renderBuffer);
        }
        catch (...)
        {
            // Whatever it prepared before it threw is released before it goes.
            created->releaseResources();
            throw;
        }
    }

    prepared.instance = std::move (created);
    // The settings used are noted so that installInstance can tell whether they still hold.
    prepared.sampleRate = rate;
    prepared.blockSize = blockSize;
    return prepared;
}

void HostedInstrument::installInstance (PreparedInstance prepared, const LoadRequest& request)
{
    // An editor never outlives its plug-in.
    closeEditorWindow();

    // The instance has taken the state over; from now on getState asks it.
    pendingState.reset();

    prepared.instance->addListener (&changeReporter);

    bool preparedForNow;
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        // Swapping leaves the old instance and buffer in prepared, to be torn down after the lock
        // is released, so the audio thread does not wait for a plug-in's destruction. Both change
        // in one step because the buffer's channels and length belong to the instance.
        std::swap (instance, prepared.instance);
        std::swap (renderBuffer, prepared.renderBuffer);
        instanceVersion.fetch_add (1);

        // The host may have prepared the processor again meanwhile, with other settings.
        preparedForNow = sampleRate > 0.0 && prepared.sampleRate == sampleRate && prepared.blockSize == preparedBlockSize;
        ready.store (preparedForNow);
    }

    // The old instance is out of the audio thread's reach now.
    if (prepared.instance != nullptr)
    {
        // Removed first, so that changes made while it is being released are not reported.
        prepared.instance->removeListener (&changeReporter);
        prepared.instance->releaseResources();
        prepared.instance.reset();
    }

    setStatus (request);

    // Done outside the lock, which prepareInstance takes itself where it needs it.
    if (! preparedForNow)
        prepareInstance();
}

// Takes the instance away but leaves the status and the pending state, so that callers can either
// keep them for saving or clear them. The swap under the lock puts the instance out of the audio
// thread's reach before it is released.
void HostedInstrument::destroyInstance()
{
    closeEditorWindow();
    ready.store (false);

    std::unique_ptr<juce::AudioPluginInstance> old;
    juce::AudioBuffer<float> oldBuffer;
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        std::swap (old, instance);
        std::swap (oldBuffer, renderBuffer);
    }

    if (old != nullptr)
    {
        old->removeListener (&changeReporter);
        old->releaseResources();
        old.reset();
    }
}

// hasDescription follows the text, so that whether there is an instrument can be asked without
// touching the strings.
void HostedInstrument::setStatus (const LoadRequest& request)
{
    descriptionXml = request.descriptionXml;
    pluginName = request.pluginName;
    pluginIdentifier = request.pluginIdentifier;
    hasDescription.store (descriptionXml.isNotEmpty());
}

void HostedInstrument::unload()
{
    // Cancels a load still on its way, which would otherwise install its instrument after the
    // unload.
    ++loadGeneration;
    loading = false;
    destroyInstance();
    descriptionXml = {};
    pluginName = {};
    pluginIdentifier = {};
    pendingState.reset();
    hasDescription.store (false);
}

// JUCE's VST3 host keeps a block's events in a list that grows, on the thread that
// renders, to the most it was ever handed. Handed that many once here, while no block
// renders the instance, it never grows there: note-offs of a note nothing plays, with
// the play head away, since the audio thread may be writing it for an older instance.
void HostedInstrument::reserveEventSpace (juce::AudioPluginInstance& prepared, juce::AudioBuffer<float>& buffer)
{
    const auto noteOff = juce::MidiMessage::noteOff (16, 0, (juce::uint8) 0);
    juce::MidiBuffer events;
    for (int i = 0; i < maxEventsPerBlock; ++i)
        events.addEvent (noteOff, 0);

    auto* head = prepared.getPlayHead();
    prepared.setPlayHead (nullptr);
    prepared.processBlock (buffer, events);
    prepared.setPlayHead (head);
    // Wipes whatever the instance wrote during this trial block.
    buffer.clear();
}

// At least two channels even for a mono instrument, and at least one sample, so that renderBlock
// has a usable piece size.
juce::AudioBuffer<float> HostedInstrument::makeRenderBuffer (const juce::AudioPluginInstance& forInstance, int blockSize) const
{
    juce::AudioBuffer<float> buffer (juce::jmax (forInstance.getTotalNumOutputChannels(), 2),
                                     blockSize >= 1 ? blockSize : fallbackBlockSize);
    buffer.clear();
    return buffer;
}

// The instance is prepared on the message thread: JUCE's VST3 host takes the message
// manager's lock in there, which a host thread holding the callback lock must never
// wait for (the message thread may be waiting for that lock to swap an instance).
void HostedInstrument::prepareToPlay (double rate, int blockSize)
{
    // The settings are stored and ready is lowered in one step. The new generation makes a
    // preparation under way start over and a posted release lapse.
    bool hasInstanceToPrepare;
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        sampleRate = rate;
        preparedBlockSize = blockSize;
        ++prepareGeneration;
        ready.store (false);
        hasInstanceToPrepare = instance != nullptr;
    }

    if (! hasInstanceToPrepare)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        prepareInstance();
    else
        juce::MessageManager::callAsync ([this, alive = aliveFlag]
        {
            if (*alive)
                prepareInstance();
        });
}

void HostedInstrument::prepareInstance()
{
    // Repeats until the settings it used are still the ones wanted. If the host changes from 512
    // to 256 samples while the instance prepares for 512, the generations differ, the buffer is
    // dropped and a second pass prepares for 256.
    while (instance != nullptr)
    {
        double rate;
        int blockSize, generation;
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            rate = sampleRate;
            blockSize = preparedBlockSize;
            generation = prepareGeneration;
            ready.store (false);
        }

        // The host has given no rate yet; ready stays false until its next prepareToPlay.
        if (rate <= 0.0)
            return;

        // Not ready, so no block touches the instance: it is prepared with the lock free.
        instance->releaseResources();
        instance->setRateAndBufferSizeDetails (rate, blockSize);
        instance->setNonRealtime (offlineRendering.load());
        instance->prepareToPlay (rate, blockSize);
        auto buffer = makeRenderBuffer (*instance, juce::jmax (blockSize, 1));
        reserveEventSpace (*instance, buffer);

        // Comparison, swap and ready share one lock, so no new request can slip in between. The
        // old buffer is freed after the lock is released, as it was declared before it.
        const juce::ScopedLock lock (processor.getCallbackLock());
        if (generation == prepareGeneration)
        {
            std::swap (renderBuffer, buffer);
            ready.store (true);
            return;
        }
        // Prepared or released again meanwhile: once more with what holds now.
    }
}

// Stops rendering at once but releases the instance on the message thread, as prepareToPlay does
// with preparing.
void HostedInstrument::releaseResources()
{
    int generation;
    bool hasInstanceToRelease;
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        ready.store (false);
        generation = ++prepareGeneration;
        hasInstanceToRelease = instance != nullptr;
    }

    if (! hasInstanceToRelease)
        return;

    const auto release = [this, generation]
    {
        bool stillReleased;
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            // If the host releases and then prepares again before the posted call runs, the
            // generation has moved on and the newly prepared instance is left alone.
            stillReleased = generation == prepareGeneration;
        }
        if (stillReleased && instance != nullptr)
            instance->releaseResources();
    };

    if (juce::MessageManager::existsAndIsCurrentThread())
        release();
    else
        juce::MessageManager::callAsync ([release, alive = aliveFlag]
        {
            if (*alive)
                release();
        });
}

juce::MemoryBlock HostedInstrument::getState() const
{
    if (instance != nullptr && ! loading)
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return state;
    }
    return pendingState;
}

// Reads the instance, the buffer and the rate without locking, so the caller must make sure that
// they cannot be swapped during the call and that the instance is prepared.
void HostedInstrument::renderBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi,
                                    const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    if (instance == nullptr)
        return;

    // A host may hand over more than it prepared for: the instance gets it in pieces of
    // the prepared size, each with its own events and position.
    const int pieceSize = renderBuffer.getNumSamples();
    const int numSamples = output.getNumSamples();
    // With a piece size of 0 the loop below would not advance.
    if (pieceSize < 1)
        return;
    if (numSamples <= pieceSize)
    {
        renderPiece (output, 0, numSamples, midi, position);
        return;
    }

    // 1200 samples with a piece size of 512 become pieces of 512, 512 and 176, starting at 0, 512
    // and 1024.
    for (int start = 0; start < numSamples; start += pieceSize)
    {
        const int length = juce::jmin (pieceSize, numSamples - start);
        pieceMidi.clear();
        // Positions are counted from the start of the piece: an event at 600 lands at 88 in the
        // second one. Events at or beyond the block's end fall into no piece.
        for (const auto meta : midi)
            if (meta.samplePosition >= start && meta.samplePosition < start + length)
                pieceMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition - start);

        renderPiece (output, start, length, pieceMidi, positionLater (position, start, sampleRate));
    }
}

void HostedInstrument::renderPiece (juce::AudioBuffer<float>& output, int start, int length, juce::MidiBuffer& midi,
                                    const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    // Set before processBlock, in which the instance asks the play head for it.
    playHead.position = position;

    const int channels = renderBuffer.getNumChannels();
    // Shares the memory of renderBuffer, so length must not exceed its size; renderBlock cuts the
    // pieces accordingly.
    juce::AudioBuffer<float> view (renderBuffer.getArrayOfWritePointers(), channels, length);
    view.clear();

    instance->processBlock (view, midi);

    // The clear above marked the view as empty, and the mark stays until something asks for write
    // access. If it is still set, the instance wrote nothing and there is nothing to mix.
    if (view.hasBeenCleared() || length == 0)
        return;

    // Adds to what the output already holds. Output channels beyond the buffer's take its last
    // one: with two channels rendered and four in the output, the third and fourth both get the
    // second.
    for (int c = 0; c < output.getNumChannels(); ++c)
        output.addFrom (c, start, view, juce::jmin (c, channels - 1), 0, length);
}

// Does nothing until the instance is prepared. The window itself belongs to whoever set
// windowRequests; here it is only asked for.
void HostedInstrument::showEditorWindow()
{
    if (! ready.load() || instance == nullptr)
        return;

    if (windowRequests.show)
        windowRequests.show (*instance);
}

// Runs before an instance is swapped out or destroyed, so the handler must have let go of the
// editor by the time it returns.
void HostedInstrument::closeEditorWindow()
{
    if (windowRequests.close)
        windowRequests.close();
}

} // namespace ostinel
