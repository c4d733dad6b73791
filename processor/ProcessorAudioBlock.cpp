#include "OstinelAudioProcessor.h"

#include "synth/SynthPreset.h"

#include "core/model/TempoAndVelocityLimits.h"
#include "core/playback/BlockEvents.h"
#include "core/playback/PlaybackBounds.h"

#include <cmath>
#include <utility>

namespace ostinel
{

namespace
{
    constexpr int melodyChannel = 2;

    // An output switched from audio to MIDI only fades out over this time.
    constexpr double audioFadeSeconds = 0.02;

    // Room for every event the engine may add in one block, in each of the block's
    // MIDI buffers, so that filling them never allocates. A 3-byte event takes 9
    // bytes, so this also holds a preview's release of every note and pedal and its
    // events of one block.
    constexpr int midiBufferBytes = (int) BlockEvents::capacity * 16;

    // Note messages whose note is a MIDI note (a host may hand over anything).
    bool isNoteOn (const juce::uint8* data, int size) noexcept
    {
        return size >= 3 && (data[0] & 0xf0) == 0x90 && data[1] < 128 && data[2] > 0;
    }

    bool isNoteOff (const juce::uint8* data, int size) noexcept
    {
        return size >= 3 && data[1] < 128 && ((data[0] & 0xf0) == 0x80 || ((data[0] & 0xf0) == 0x90 && data[2] == 0));
    }

    bool isOnMelodyChannel (const juce::uint8* data, int size) noexcept
    {
        return size >= 1 && data[0] < 0xf0 && (data[0] & 0x0f) == melodyChannel - 1;
    }

    void addController (juce::MidiBuffer& midi, int channel, int number, int value) noexcept
    {
        const juce::uint8 bytes[3] = { (juce::uint8) (0xb0 | (channel - 1)), (juce::uint8) number, (juce::uint8) value };
        midi.addEvent (bytes, 3, 0);
    }

    // What a stop sends at sample 0: sustain-off and all-notes-off on channels 1 and 2.
    void addStopMessages (juce::MidiBuffer& midi) noexcept
    {
        for (int channel : { 1, 2 })
        {
            addController (midi, channel, 64, 0);
            addController (midi, channel, 123, 0);
        }
    }

    void addEventsInBlock (juce::MidiBuffer& into, const juce::MidiBuffer& from, int numSamples) noexcept
    {
        for (const auto meta : from)
            if (meta.samplePosition >= 0 && meta.samplePosition < numSamples)
                into.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }
}

void OstinelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate);
    hostOutputMergeState.reset();

    // A host that reports no usable rate gets silence from the synthesisers (they stay
    // unprepared); the limiter still needs a rate it can divide by.
    const double limiterRate = PlaybackBounds::sampleRate (sampleRate);
    const int blockSize = juce::jmax (samplesPerBlock, 1);
    const juce::dsp::ProcessSpec setup { limiterRate, (juce::uint32) blockSize,
                                         (juce::uint32) juce::jmax (getTotalNumOutputChannels(), 1) };
    builtInOutputStage.prepare (setup);
    hostedOutputLimiter.prepare (setup);
    limiterChannels = (int) setup.numChannels;

    chordSynth.prepare (setup, sampleRate);
    melodySynth.prepare (setup, sampleRate);
    engineWasPlaying = false;

    hostedInstrument.prepareToPlay (sampleRate, samplesPerBlock);
    hostedMergeState.reset();
    hostedWasInUse = false;

    // The engine starts over; a transport that plays on resumes its roll where it stands.
    hostTransport.interrupt (true);
    hostSyncSeen = parameterValues.hostSync();

    for (auto* buffer : { &generatedMidi, &stopControllers, &chordMidi, &melodyMidi, &hostedMidi, &mergedMidi, &inputMidi })
        buffer->ensureSize ((size_t) midiBufferBytes);
    resumeMidi.ensureSize ((size_t) midiBufferBytes * 2);

    // Every side of the output starts again from the notes the engine plays from here.
    generatedInForce.reset();
    audioSide = AudioSide::off;
    audioFadeLeft = 0;
    audioFadeLength = juce::jmax (1, (int) std::lround (limiterRate * audioFadeSeconds));
    midiSideOn = false;
}

void OstinelAudioProcessor::releaseResources()
{
    // The next block after a new prepare lets go of what the preview held.
    stopPreview();
    builtInOutputStage.reset();
    hostedOutputLimiter.reset();
    chordSynth.reset();
    melodySynth.reset();
    hostedInstrument.releaseResources();
}

void OstinelAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    hostedInstrument.setNonRealtime (isNonRealtime);
}

bool OstinelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void OstinelAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    audio.clear();
    const int numSamples = audio.getNumSamples();
    const bool resumingFromBypass = std::exchange (bypassed, false);

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* playHead = getPlayHead())
        position = playHead->getPosition();

    // The capture sees the input before the keyboard trigger takes anything out of it.
    capture.followBarSync (position, numSamples, getSampleRate());
    if (capture.isCapturing())
        capture.record (midi, position, numSamples, getSampleRate());

    if (triggerEnabled.load() && triggerRootMidiNote.load() >= 0)
        triggerChordsFromInput (midi);

    trackHeldInputNotes (midi);

    // "hostSync" switched off while the host rolls: playback goes on at its own tempo
    // until its own stop or the host's next one. Switched on: it follows the host from
    // this block, from the chord due in the host's roll (a stopped host stops it).
    const bool followsHost = parameterValues.hostSync();
    const bool syncSwitchedOn = followsHost && ! hostSyncSeen;
    if (followsHost != hostSyncSeen)
    {
        if (followsHost)
            hostTransport.interrupt (false);
        else
            playsUntilHostStops = hostTransport.isPlaying() && engine.isPlaying();
        hostSyncSeen = followsHost;
    }

    bool playbackRestarted = false;
    if (position.hasValue())
    {
        // A tempo of 0 or not a number is no tempo.
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
            hostTempo.store ((float) *bpm);

        const auto change = hostTransport.follow (*position, numSamples, getSampleRate());
        if (followsHost)
            playbackRestarted = followHostTransport (change, *position,
                                                     syncSwitchedOn || (resumingFromBypass && hostStartedWhileBypassed));
        else if (playsUntilHostStops && change == HostTransport::Change::stopped)
            stopWithHost();
    }
    if (resumingFromBypass)
        hostStartedWhileBypassed = false;
    if (! engine.isPlaying())
        playsUntilHostStops = false;

    // Bypassing ended every note and held the engine: where the host's roll does not
    // place it, it goes on as after a start.
    if (resumingFromBypass && engine.isPlaying() && ! playbackRestarted)
        engine.startPrepared();

    generatedMidi.clear();
    engine.renderBlock (generatedMidi, numSamples, position, (double) parameterValues.tempo());
    const bool enginePlaying = engine.isPlaying();

    // A jump of the host's transport is a stop and a start on one sample: the stop's
    // controllers reach every receiver before the first chord starts again.
    stopControllers.clear();
    if ((engineWasPlaying && ! enginePlaying) || playbackRestarted)
        addStopControllers();
    engineWasPlaying = enginePlaying;

    preview.play (generatedMidi, numSamples);

    const bool melodyOnChannel2 = sendMelodyOnChannel2.load();
    const bool channelsChanged = melodyOnChannel2 != sendMelodyOnChannel2Seen;
    sendMelodyOnChannel2Seen = melodyOnChannel2;

    // A side of the output switched on starts from what sounds in the generated MIDI as
    // this block begins, then hears the block.
    const auto mode = parameterValues.outputMode();
    const bool audioStarts = outputsAudio (mode) && audioSide == AudioSide::off;
    const bool midiStarts = outputsMidi (mode) && ! midiSideOn;
    if (audioStarts || midiStarts)
    {
        resumeMidi.clear();
        generatedInForce.addNoteOns (resumeMidi, 0);
        for (const auto meta : generatedMidi)
            resumeMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }
    generatedInForce.track (stopControllers);
    generatedInForce.track (generatedMidi);

    renderAudio (audio, midi, audioStarts ? resumeMidi : generatedMidi, numSamples, mode, position, enginePlaying, channelsChanged);
    writeMidiOutput (midi, midiStarts ? resumeMidi : generatedMidi, numSamples, mode, channelsChanged);

    // Last and after the limiter, in every output mode: the click is never limited.
    click.add (audio, numSamples, PlaybackBounds::sampleRate (getSampleRate()));
}

// The hosted instrument or the built-in synthesisers, through their output stage, while
// the output includes audio. Switched off, they end their notes and fade out over a few
// milliseconds, then rest until the output includes audio again.
void OstinelAudioProcessor::renderAudio (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input,
                                         const juce::MidiBuffer& generated, int numSamples, OutputMode mode,
                                         const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                         bool enginePlaying, bool channelsChanged) noexcept
{
    const bool ending = ! outputsAudio (mode) && audioSide == AudioSide::on;
    if (ending)
    {
        audioSide = AudioSide::fadingOut;
        audioFadeLeft = audioFadeLength;
    }
    else if (outputsAudio (mode) && audioSide == AudioSide::off)
    {
        audioSide = AudioSide::on;
        hostedMergeState.reset();
    }

    if (audioSide == AudioSide::off)
        return;

    const bool fading = audioSide == AudioSide::fadingOut;
    const bool hostedInUse = hostedActive.load() && hostedInstrument.ready.load();

    auto instrumentPosition = makeOwnPosition (enginePlaying, numSamples);
    if (wrapperType != wrapperType_Standalone && parameterValues.hostSync() && position.hasValue())
        instrumentPosition = *position;

    if (hostedInUse != hostedWasInUse)
    {
        if (hostedInUse)
        {
            chordSynth.getSynthesiser().allNotesOff (0, false);
            melodySynth.getSynthesiser().allNotesOff (0, false);
            hostedOutputLimiter.reset();
        }
        else if (hostedInstrument.ready.load())
        {
            // What it renders with the release is not heard.
            mergedMidi.clear();
            addController (mergedMidi, 1, 64, 0);
            addController (mergedMidi, 1, 123, 0);
            hostedInstrument.renderBlock (audio, mergedMidi, instrumentPosition);
            audio.clear();
        }

        if (! hostedInUse)
            builtInOutputStage.reset();
        hostedMergeState.reset();
        hostedWasInUse = hostedInUse;
    }

    // While fading out nothing new is played: the first faded block releases every note.
    if (hostedInUse)
    {
        if (fading)
        {
            mergedMidi.clear();
            if (ending)
            {
                hostedMergeState.releaseAll (mergedMidi, 0);
                addStopMessages (mergedMidi);
            }
            hostedInstrument.renderBlock (audio, mergedMidi, instrumentPosition);
        }
        else
        {
            renderHostedInstrument (audio, input, generated, numSamples, instrumentPosition, channelsChanged);
        }
    }
    else
    {
        if (ending)
        {
            chordSynth.getSynthesiser().allNotesOff (0, true);
            melodySynth.getSynthesiser().allNotesOff (0, true);
        }
        renderBuiltInSynths (audio, fading ? noMidi : input, fading ? noMidi : generated, numSamples);
    }

    // Either stage ends by clipping every sample to [-1, 1]. (Asked first: a block
    // made of the buffer marks it as written.)
    const bool silent = audio.hasBeenCleared();
    juce::dsp::AudioBlock<float> block (audio);
    const auto channels = (size_t) juce::jmin ((int) block.getNumChannels(), limiterChannels);
    auto limited = block.getSubsetChannelBlock (0, channels);
    if (hostedInUse)
        hostedOutputLimiter.process (limited, silent);
    else
        builtInOutputStage.process (limited, silent);

    if (fading)
        fadeOutAudio (audio, numSamples);
}

void OstinelAudioProcessor::fadeOutAudio (juce::AudioBuffer<float>& audio, int numSamples) noexcept
{
    const int faded = juce::jmin (numSamples, audioFadeLeft);
    const float length = (float) juce::jmax (audioFadeLength, 1);
    if (! audio.hasBeenCleared())
    {
        if (faded > 0)
            audio.applyGainRamp (0, faded, (float) audioFadeLeft / length, (float) (audioFadeLeft - faded) / length);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.clear (c, faded, numSamples - faded);
    }
    audioFadeLeft -= faded;
    if (audioFadeLeft > 0)
        return;

    // Faded out: nothing of it may sound again when the output includes audio later.
    chordSynth.silence();
    melodySynth.silence();
    builtInOutputStage.reset();
    hostedOutputLimiter.reset();
    audioSide = AudioSide::off;
}

void OstinelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = audio.getNumSamples();

    // Bypassed, the engine holds where it is and the input passes through; the first
    // bypassed block ends every note as a stop does.
    if (! bypassed)
    {
        bypassed = true;
        endNotesForBypass (audio, midi, numSamples);
    }

    // The host's roll is followed meanwhile, so that the block after the bypass is placed
    // in it; a stop stops playback at once.
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
        {
            const auto change = hostTransport.follow (*position, numSamples, getSampleRate());
            if (parameterValues.hostSync())
            {
                if (change == HostTransport::Change::started || change == HostTransport::Change::jumped)
                    hostStartedWhileBypassed = true;
                else if (change == HostTransport::Change::stopped)
                {
                    hostStartedWhileBypassed = false;
                    stopWithHost();
                }
            }
            else if (playsUntilHostStops && change == HostTransport::Change::stopped)
            {
                stopWithHost();
            }
        }
    hostTransport.interrupt (false);

    audio.clear();
}

// The host's transport, with "hostSync" on: playback starts, starts again or stops on
// the first sample of this block; a start or a jump plays from the first chord (from
// the song's first beat after a count-in), a roll resumed after a prepare, a bypass or
// following switched on from the chord due where the host stands. The engine already
// holds the prepared progression, so nothing is built or freed here. True when
// sounding playback started again.
bool OstinelAudioProcessor::followHostTransport (HostTransport::Change change, const juce::AudioPlayHead::PositionInfo& position,
                                                 bool followFromHere) noexcept
{
    switch (change)
    {
        case HostTransport::Change::resumed:
            if (! engine.isPlaying() && ! followFromHere)
                return false;
            [[fallthrough]];
        case HostTransport::Change::started:
        case HostTransport::Change::jumped:
        {
            const bool wasPlaying = engine.isPlaying();
            if (! engine.startPrepared (hostTransport.beatsIntoRoll (position)))
                return false;
            hostPlayStateNews.store (1);
            return wasPlaying;
        }

        case HostTransport::Change::stopped:
            stopWithHost();
            return false;

        case HostTransport::Change::none:
            if (followFromHere && ! position.getIsPlaying())
                stopWithHost();
            break;
    }

    return false;
}

void OstinelAudioProcessor::stopWithHost() noexcept
{
    if (engine.isPlaying())
    {
        engine.stop();
        hostPlayStateNews.store (-1);
    }
}

// The stop's controllers are kept apart from the generated MIDI so that the host
// receives them on both channels even while everything else is merged onto one.
void OstinelAudioProcessor::addStopControllers() noexcept
{
    chordSynth.getSynthesiser().allNotesOff (0, false);
    melodySynth.getSynthesiser().allNotesOff (0, false);
    addStopMessages (stopControllers);
}

void OstinelAudioProcessor::endNotesForBypass (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, int numSamples) noexcept
{
    generatedMidi.clear();
    engine.releaseAll (generatedMidi);
    preview.releaseNotes (generatedMidi);

    stopControllers.clear();
    addStopControllers();

    // The hosted instrument hears the release too, so nothing of it sounds on when the
    // bypass ends; what it renders now is not heard.
    if (outputsAudio (parameterValues.outputMode()) && hostedWasInUse && hostedInstrument.ready.load())
    {
        juce::AudioPlayHead::PositionInfo position;
        if (auto* playHead = getPlayHead())
            if (const auto hostPosition = playHead->getPosition())
                position = *hostPosition;
        renderHostedInstrument (audio, midi, generatedMidi, numSamples, position, false);
    }

    writeMidiOutput (midi, generatedMidi, numSamples, parameterValues.outputMode(), false);
}

void OstinelAudioProcessor::triggerChordsFromInput (juce::MidiBuffer& midi) noexcept
{
    const int root = triggerRootMidiNote.load();
    const int chordCount = engine.getTriggerChordCount();

    inputMidi.clear();
    for (const auto meta : midi)
    {
        const bool on = isNoteOn (meta.data, meta.numBytes);
        if (on || isNoteOff (meta.data, meta.numBytes))
        {
            const int index = meta.data[1] - root;
            if (index >= 0 && index < chordCount)
            {
                if (on && engine.triggerChord (index, meta.data[2], meta.samplePosition))
                    lastTriggeredChord.store (index);
                continue;
            }
        }

        inputMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }

    // Copied back rather than swapped: the host's buffer keeps its own storage, which
    // held all of this already.
    midi.clear();
    for (const auto meta : inputMidi)
        midi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
}

void OstinelAudioProcessor::trackHeldInputNotes (const juce::MidiBuffer& midi) noexcept
{
    if (! listenToInput.load())
    {
        bool anyHeld = false;
        for (auto& word : heldInputNotes)
            anyHeld = anyHeld || word.load() != 0;

        if (anyHeld)
        {
            for (auto& word : heldInputNotes)
                word.store (0);
            lowestHeldInputNote.store (-1);
        }
        return;
    }

    std::array<juce::uint32, 4> words;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = heldInputNotes[i].load();
    int lowest = lowestHeldInputNote.load();
    bool newNote = false;

    for (const auto meta : midi)
    {
        if (isNoteOn (meta.data, meta.numBytes))
        {
            const int note = meta.data[1];
            words[(size_t) note / 32] |= 1u << (note % 32);
            if (lowest < 0 || note < lowest)
                lowest = note;
            newNote = true;
        }
        else if (isNoteOff (meta.data, meta.numBytes))
        {
            const int note = meta.data[1];
            words[(size_t) note / 32] &= ~(1u << (note % 32));
            if (lowest == note)
                lowest = -1;
        }
    }

    for (size_t i = 0; i < words.size(); ++i)
        heldInputNotes[i].store (words[i]);
    lowestHeldInputNote.store (lowest);
    if (newNote)
        newInputNote.store (true);
}

juce::AudioPlayHead::PositionInfo OstinelAudioProcessor::makeOwnPosition (bool enginePlaying, int numSamples) noexcept
{
    int numerator = playHeadMeterNumerator.load();
    int denominator = playHeadMeterDenominator.load();
    if (numerator <= 0 || denominator <= 0)
        numerator = denominator = 4;

    double tempo = (double) parameterValues.tempo();
    if (! (std::isfinite (tempo) && tempo > 0.0))
        tempo = 120.0;

    const double barLength = numerator * 4.0 / denominator;

    if (enginePlaying && ! ownTransportWasPlaying)
        ownTransportPosition = 0.0;
    ownTransportWasPlaying = enginePlaying;

    const double sampleRate = getSampleRate();
    const double seconds = ownTransportPosition * 60.0 / tempo;
    const double bars = std::floor (ownTransportPosition / barLength);

    juce::AudioPlayHead::PositionInfo info;
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
    info.setBpm (tempo);
    info.setPpqPosition (ownTransportPosition);
    info.setPpqPositionOfLastBarStart (bars * barLength);
    info.setBarCount ((juce::int64) bars);
    info.setTimeInSeconds (seconds);
    info.setTimeInSamples ((juce::int64) std::llround (sampleRate > 0.0 ? sampleRate * seconds : 0.0));
    info.setIsPlaying (enginePlaying);

    if (enginePlaying && sampleRate > 0.0)
        ownTransportPosition += numSamples / sampleRate * tempo / 60.0;

    return info;
}

void OstinelAudioProcessor::renderBuiltInSynths (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input,
                                                 const juce::MidiBuffer& generated, int numSamples) noexcept
{
    chordMidi.clear();
    melodyMidi.clear();

    for (const juce::MidiBuffer* events : { &std::as_const (stopControllers), &generated })
        for (const auto meta : *events)
            (isOnMelodyChannel (meta.data, meta.numBytes) ? melodyMidi : chordMidi).addEvent (meta.data, meta.numBytes, meta.samplePosition);

    // The live input is heard while it is listened to or captured.
    if (listenToInput.load() || capture.isCapturing())
        for (const auto meta : input)
            chordMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition);

    const double syncedTempo = boundedTempo ((double) parameterValues.tempo());
    const double sampleRate = getSampleRate();

    renderSynthVoices (chordSynth, chordMidi, getSynthPreset (chordSoundIndex.load()), audio, numSamples, sampleRate, syncedTempo);
    renderSynthVoices (melodySynth, melodyMidi, getSynthPreset (melodySoundIndex.load()), audio, numSamples, sampleRate, syncedTempo);
}

void OstinelAudioProcessor::renderHostedInstrument (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input,
                                                    const juce::MidiBuffer& generated, int numSamples,
                                                    const juce::AudioPlayHead::PositionInfo& position,
                                                    bool channelsChanged) noexcept
{
    const int version = hostedInstrument.instanceVersion.load();
    if (version != hostedInstanceVersionSeen)
    {
        hostedMergeState.reset();
        hostedInstanceVersionSeen = version;
    }

    hostedMidi.clear();
    addEventsInBlock (hostedMidi, stopControllers, numSamples);
    addEventsInBlock (hostedMidi, generated, numSamples);
    if (listenToInput.load() || capture.isCapturing())
        addEventsInBlock (hostedMidi, input, numSamples);

    hostedMergeState.keepChannel2Apart = sendMelodyOnChannel2Seen;
    mergedMidi.clear();
    if (channelsChanged)
    {
        hostedMergeState.reset();
        addController (mergedMidi, 1, 123, 0);
        addController (mergedMidi, 2, 123, 0);
    }
    mergeOverlappingNotes (hostedMergeState, hostedMidi, mergedMidi);

    hostedInstrument.renderBlock (audio, mergedMidi, position);
}

void OstinelAudioProcessor::writeMidiOutput (juce::MidiBuffer& midi, const juce::MidiBuffer& generated, int numSamples,
                                             OutputMode mode, bool channelsChanged) noexcept
{
    if (! outputsMidi (mode))
    {
        // Switched off, the MIDI output first ends everything it sent, as a stop does.
        midi.clear();
        if (midiSideOn)
        {
            hostOutputMergeState.releaseAll (midi, 0);
            addStopMessages (midi);
            midiSideOn = false;
        }
        return;
    }

    if (! midiSideOn)
    {
        hostOutputMergeState.reset();
        midiSideOn = true;
    }

    // The input, as the keyboard trigger left it, passes through merged with what is
    // generated, so that a key both hold sounds until both let go.
    inputMidi.clear();
    for (const auto meta : midi)
        inputMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    midi.clear();

    if (channelsChanged)
    {
        hostOutputMergeState.reset();
        addController (midi, 1, 123, 0);
        addController (midi, 2, 123, 0);
    }

    addEventsInBlock (midi, stopControllers, numSamples);

    mergedMidi.clear();
    mergeWithPassThrough (hostOutputMergeState, generated, ! sendMelodyOnChannel2Seen, inputMidi, mergedMidi);
    addEventsInBlock (midi, mergedMidi, numSamples);
}

} // namespace ostinel
