/*
 * Plays MIDI with a set of voices and runs their sum through chorus, delay, reverb and tremolo.
 * renderSynthVoices cuts a block into chunks that fit renderBuffer, has BuiltInSynth::renderChunk
 * fill it, and adds the result to the caller's output. Once the voices have ended and the tail has
 * stayed quiet long enough, the effects are cleared and rest until a voice writes into the buffer
 * again. addVoices and prepare come before rendering; until prepare has sized the buffer for a
 * valid rate, there is nothing to render into.
 */
#include "BuiltInSynth.h"

#include "core/model/TempoAndVelocityLimits.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // An echo time in samples, kept inside the line so the read never meets the write.
    int echoSamples (double seconds, double sampleRate, int lineLength)
    {
        const double samples = std::round (seconds * sampleRate);
        // The limit is applied before the cast, since a double too large for an int has no defined
        // conversion. NaN would pass through jlimit unchanged, so it becomes one sample first.
        return (int) juce::jlimit (1.0, (double) (lineLength - 1), std::isnan (samples) ? 1.0 : samples);
    }

    // The echo times of the tempo-synced ping-pong delay.
    struct SyncedEchoes
    {
        int left = 1, right = 1;
    };

    SyncedEchoes syncedEchoesOf (const SynthPreset& preset, double sampleRate, double syncedTempo, int lineLength)
    {
        // With a bounded tempo of 120 a beat lasts 0.5 s, so an echo of 0.75 beats at 48000 Hz is
        // 0.375 s or 18000 samples. An unknown tempo (NaN) counts as the lowest.
        const double beatSeconds = 60.0 / boundedTempo (std::isnan (syncedTempo) ? (double) tempoRange.lowest : syncedTempo);
        return { echoSamples (preset.delayBeatsLeft * beatSeconds, sampleRate, lineLength),
                 echoSamples (preset.delayBeatsRight * beatSeconds, sampleRate, lineLength) };
    }

    int freeEchoOf (const SynthPreset& preset, double sampleRate, int lineLength)
    {
        return echoSamples (preset.delayTimeMs * 0.001, sampleRate, lineLength);
    }
}

//==============================================================================
void BuiltInSynth::Voices::reserveStealCandidates()
{
    // Reserved while voices are added, so that choosing a voice to steal allocates nothing during
    // rendering.
    stealCandidates.reserve ((size_t) voices.size());
}

bool BuiltInSynth::Voices::isAnyVoiceActive() const noexcept
{
    for (auto* voice : voices)
        if (voice->isVoiceActive())
            return true;
    return false;
}

void BuiltInSynth::Voices::renderVoicesInto (juce::AudioBuffer<float>& target, int start, int length)
{
    for (auto* voice : voices)
        voice->renderNextBlock (target, start, length);
}

// Event positions count from the block's start, while target begins at the chunk's start. The
// voices are rendered up to an event before it is handled: in a chunk from 512 to 1024 with an
// event at 600, 88 samples go to offset 0, the event is handled, and 424 samples go to offset 88.
void BuiltInSynth::Voices::renderChunk (juce::AudioBuffer<float>& target, const juce::MidiBuffer& midi,
                                        int chunkStart, int chunkLength, bool firstChunk, bool lastChunk)
{
    // Held for the whole chunk, so notes and voices cannot change from another thread midway.
    // handleMidiEvent may take it again, as the lock is re-entrant.
    const juce::ScopedLock sl (lock);

    const int chunkEnd = chunkStart + chunkLength;
    int position = chunkStart;

    // The first chunk starts at the very first event, so one with a negative position is not lost.
    // Later chunks start at their own first sample, as what lies before it has been handled.
    for (auto it = firstChunk ? midi.cbegin() : midi.findNextSamplePosition (chunkStart); it != midi.cend(); ++it)
    {
        const auto event = *it;
        // The last chunk also takes events at or past the block's end; otherwise a late note-off
        // would be dropped and its note would hang.
        if (event.samplePosition >= chunkEnd && ! lastChunk)
            break;

        // The lower limit is the position already rendered, so time never runs backwards. A late
        // event lands on chunkEnd and is heard from the next block.
        const int eventPosition = juce::jlimit (position, chunkEnd, event.samplePosition);
        if (eventPosition > position)
        {
            renderVoicesInto (target, position - chunkStart, eventPosition - position);
            position = eventPosition;
        }

        handleMidiEvent (event.getMessage());
    }

    if (chunkEnd > position)
        renderVoicesInto (target, position - chunkStart, chunkEnd - position);
}

// JUCE's own rule: the oldest voice, but the lowest and the highest held notes
// are taken last; a voice already playing the new note, then released voices,
// then voices whose key is up go first.
juce::SynthesiserVoice* BuiltInSynth::Voices::findVoiceToSteal (juce::SynthesiserSound* sound, int, int midiNoteNumber) const
{
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;
    // Clearing keeps the capacity, which the loop below relies on as its limit.
    stealCandidates.clear();

    for (auto* voice : voices)
    {
        // The list holds as many as addVoices reserved: it never grows here.
        if (! voice->canPlaySound (sound) || stealCandidates.size() == stealCandidates.capacity())
            continue;

        stealCandidates.push_back (voice);

        // Released voices get no protection; notes held by a key or a pedal compete for lowest and
        // highest.
        if (! voice->isPlayingButReleased())
        {
            const int note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    std::sort (stealCandidates.begin(), stealCandidates.end(),
               [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b) { return a->wasStartedBefore (*b); });

    // With a single held note both point to the same voice, which then stays protected as low
    // alone.
    if (top == low)
        top = nullptr;

    const auto unprotected = [&] (const juce::SynthesiserVoice* v) { return v != low && v != top; };

    // This comes before the protection is looked at: a repeated note takes over its own voice even
    // when that is the lowest or highest.
    for (auto* voice : stealCandidates)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber)
            return voice;

    for (auto* voice : stealCandidates)
        if (unprotected (voice) && voice->isPlayingButReleased())
            return voice;

    for (auto* voice : stealCandidates)
        if (unprotected (voice) && ! voice->isKeyDown())
            return voice;

    for (auto* voice : stealCandidates)
        if (unprotected (voice))
            return voice;

    // Reached when the protected voices are the only ones left. With 48 and 72 held on two voices,
    // a new 60 takes 72 and the bass stays. Without candidates the result is null.
    return top != nullptr ? top : low;
}

//==============================================================================
void BuiltInSynth::addVoices (int count, VoiceSoundSources sources)
{
    // The number handed to a voice starts at 1 and runs on from the voices already there. The
    // synthesiser owns the voices and the sound.
    for (int i = 0; i < count; ++i)
        synthesiser.addVoice (new ChordSynthVoice (synthesiser.getNumVoices() + 1, sources));

    synthesiser.addSound (new ChordSynthSound());
    synthesiser.reserveStealCandidates();
}

void BuiltInSynth::prepare (const juce::dsp::ProcessSpec& setup, double sampleRate)
{
    // Written as a negation so that NaN is refused as well as zero and negative rates. The empty
    // renderBuffer then makes renderSynthVoices return at once.
    if (! (sampleRate > 0.0) || ! (setup.sampleRate > 0.0))
    {
        renderBuffer.setSize (1, 0);
        delayLine.setSize (1, 0);
        return;
    }

    synthesiser.setCurrentPlaybackSampleRate (sampleRate);

    // At least one channel and one sample, as the loop in renderSynthVoices advances by the
    // buffer's length and needs it above zero.
    const auto channels = juce::jmax ((juce::uint32) 1, setup.numChannels);
    const auto blockSize = juce::jmax ((juce::uint32) 1, setup.maximumBlockSize);
    const juce::dsp::ProcessSpec effectSpec { setup.sampleRate, blockSize, channels };

    chorus.prepare (effectSpec);
    chorus.setRate (0.8f);
    chorus.setDepth (0.25f);
    chorus.setCentreDelay (7.0f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.0f);
    chorusMixGiven = 0.0f;

    reverb.prepare (effectSpec);
    reverb.reset();

    tremoloPhase = 0.0;

    if (renderBuffer.getNumChannels() != (int) channels || renderBuffer.getNumSamples() != (int) blockSize)
        renderBuffer.setSize ((int) channels, (int) blockSize);

    // Two seconds and one sample: at 48000 Hz the line has 96001 samples, and the longest echo,
    // one less, is exactly two seconds.
    delayLine.setSize ((int) channels, juce::jmax ((int) std::ceil (2.0 * sampleRate) + 1, 1));
    delayLine.clear();
    delayWriteIndex = 0;
    echoLowPassLeft = echoLowPassRight = 0.0f;
    effectsResting = false;
    quietSamples = 0;
}

// Empties the effects but leaves the voices and the tremolo's phase alone. The chain counts as
// awake afterwards, so it must measure a full quiet stretch before it rests again.
void BuiltInSynth::reset()
{
    chorus.reset();
    reverb.reset();
    delayLine.clear();
    delayWriteIndex = 0;
    echoLowPassLeft = echoLowPassRight = 0.0f;
    effectsResting = false;
    quietSamples = 0;
}

void BuiltInSynth::silence() noexcept
{
    // The voices are cut before the effects are emptied.
    for (int i = 0; i < synthesiser.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<ChordSynthVoice*> (synthesiser.getVoice (i)))
            voice->cut();
    reset();
}

//==============================================================================
void BuiltInSynth::renderChunk (const juce::MidiBuffer& midi, int chunkStart, int chunkLength, bool lastChunk,
                                const SynthPreset& preset, double sampleRate, double syncedTempo)
{
    renderBuffer.clear(); // nothing to do when it is clear already

    // At rest with every voice ended, only MIDI can start a sound: without any, there
    // is nothing to render.
    if (effectsResting && ! voicesMayBeActive && midi.isEmpty())
    {
        stayAtRest (preset, chunkLength, sampleRate);
        return;
    }

    synthesiser.renderChunk (renderBuffer, midi, chunkStart, chunkLength, chunkStart == 0, lastChunk);

    if (effectsResting)
    {
        // Nothing sounded: the chain stays out. A voice that has started writes into the
        // buffer as soon as it renders a sample; one started on the chunk's last sample
        // renders in the next.
        if (renderBuffer.hasBeenCleared())
        {
            // A voice may be active without having written a sample. Noting it here keeps the next
            // chunk, even one without MIDI, from taking the early return above.
            voicesMayBeActive = synthesiser.isAnyVoiceActive();
            stayAtRest (preset, chunkLength, sampleRate);
            return;
        }

        // A voice sounds again: the chain, cleared when it came to rest, starts from silence.
        effectsResting = false;
        quietSamples = 0;
    }

    applyEffects (preset, chunkLength, sampleRate, syncedTempo);

    if (! effectsMayRest)
        return;

    // The tail is measured, not guessed: quiet output for longer than the chain's longest
    // loop means nothing is left inside it that could still be heard.
    float loudest = 0.0f;
    for (int c = 0; c < renderBuffer.getNumChannels(); ++c)
        loudest = juce::jmax (loudest, renderBuffer.getMagnitude (c, 0, chunkLength));

    // The level alone is not enough: an active voice can be quiet for a while, as in a slow
    // attack, and must keep the chain awake.
    if (synthesiser.isAnyVoiceActive() || ! (loudest < quietLevel))
    {
        quietSamples = 0;
        return;
    }

    // At 48000 Hz without a delay the loop is 4800 samples. With chunks of 512, nine quiet ones
    // make 4608 and the tenth, at 5120, brings rest.
    quietSamples += chunkLength;
    if (quietSamples > longestLoopSamples (preset, sampleRate, syncedTempo))
        restEffects();
}

int BuiltInSynth::longestLoopSamples (const SynthPreset& preset, double sampleRate, double syncedTempo) const
{
    // A tenth of a second outlasts the chorus's and the reverb's delays and combs and the
    // smoothing of their settings (50 and 10 ms); echoes must come round twice.
    int loop = (int) std::ceil (0.1 * sampleRate);
    const int length = delayLine.getNumSamples();

    if (preset.delayMix > 0.0f && length > 1)
    {
        // This must choose between synced and free echoes just as applyDelay does, or the wait
        // would fit the wrong loop.
        if (preset.delaySynced && juce::jmin (delayLine.getNumChannels(), renderBuffer.getNumChannels()) >= 2)
        {
            // With echoes of 18000 and 24000 samples at 48000 Hz the wait is 4800 + 2 * 42000 =
            // 88800 samples.
            const auto echoes = syncedEchoesOf (preset, sampleRate, syncedTempo, length);
            loop += 2 * (echoes.left + echoes.right); // ping-pong: each echo feeds the other side
        }
        else
        {
            loop += 2 * freeEchoOf (preset, sampleRate, length);
        }
    }

    return loop;
}

void BuiltInSynth::restEffects()
{
    // Cleared now, so that waking needs nothing but the next chunk. What is dropped here
    // lies below quietLevel.
    chorus.reset();
    reverb.reset();
    // The write index can stay where it is, since in an empty line one position is as good as
    // another.
    delayLine.clear();
    echoLowPassLeft = echoLowPassRight = 0.0f;
    effectsResting = true;
    voicesMayBeActive = false; // the chain rests only once every voice has ended
    quietSamples = 0;
}

// Stands in for applyEffects while the chain rests, keeping up what must not jump on waking. The
// phase moves by the whole chunk in one step: a 5 Hz tremolo over 480 samples at 48000 Hz advances
// a twentieth of a turn. chorusMixGiven keeps the chorus from being reset again while the mix is
// unchanged.
void BuiltInSynth::stayAtRest (const SynthPreset& preset, int numSamples, double sampleRate)
{
    // A new chorus mix is taken at once: its 50 ms glide would long be over by now.
    if (preset.chorusMix > 0.0f && preset.chorusMix != chorusMixGiven)
    {
        chorus.setMix (preset.chorusMix);
        chorusMixGiven = preset.chorusMix;
        chorus.reset();
    }

    // The tremolo keeps its phase, as though it had run.
    if (preset.tremoloDepth > 0.0f)
        tremoloPhase = std::fmod (tremoloPhase + twoPi * preset.tremoloRate / sampleRate * numSamples, twoPi);
}

// The order is heard: echoes repeat the chorused sound, the reverb spreads the echoes, and the
// tremolo pulses all of it, tails included. An effect whose amount is zero is skipped and its
// state stands still.
void BuiltInSynth::applyEffects (const SynthPreset& preset, int chunkLength, double sampleRate, double syncedTempo)
{
    if (preset.chorusMix > 0.0f)
    {
        chorus.setMix (preset.chorusMix);
        chorusMixGiven = preset.chorusMix;
        // The last chunk may be shorter than the buffer, so only the rendered part is processed.
        auto block = juce::dsp::AudioBlock<float> (renderBuffer).getSubBlock (0, (size_t) chunkLength);
        chorus.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    if (preset.delayMix > 0.0f && delayLine.getNumSamples() > 1)
        applyDelay (preset, chunkLength, sampleRate, syncedTempo);

    if (preset.reverbWet > 0.0f)
        applyReverb (preset, chunkLength);

    if (preset.tremoloDepth > 0.0f)
        applyTremolo (preset, chunkLength, sampleRate);
}

void BuiltInSynth::applyDelay (const SynthPreset& preset, int numSamples, double sampleRate, double syncedTempo)
{
    const int length = delayLine.getNumSamples();
    // The smaller of the two counts, so neither buffer is indexed past its channels.
    const int channels = juce::jmin (delayLine.getNumChannels(), renderBuffer.getNumChannels());
    const float mix = preset.delayMix;
    int w = delayWriteIndex;

    if (preset.delaySynced && channels >= 2)
    {
        const auto echoes = syncedEchoesOf (preset, sampleRate, syncedTempo, length);
        const int left = echoes.left;
        const int right = echoes.right;
        // The cap keeps the loop fading. A sound passes both sides before it returns to its own,
        // so a full round keeps at most 0.95 * 0.95, about 0.9.
        const float feedbackLeft = juce::jlimit (0.0f, 0.95f, preset.delayFeedbackLeft);
        const float feedbackRight = juce::jlimit (0.0f, 0.95f, preset.delayFeedbackRight);
        // The coefficient of a one-pole low-pass: 3000 Hz at 48000 Hz gives 1 - exp(-0.393), about
        // 0.325. A value of 1 would pass the echo unchanged, so it stands for no damping.
        const float damping = preset.delayDampingHz > 0.0f
                                  ? (float) (1.0 - std::exp (-twoPi * preset.delayDampingHz / sampleRate))
                                  : 1.0f;

        auto* lineLeft = delayLine.getWritePointer (0);
        auto* lineRight = delayLine.getWritePointer (1);
        auto* outLeft = renderBuffer.getWritePointer (0);
        auto* outRight = renderBuffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            // Adding length keeps the index from going negative: w = 10 and left = 18000 in a line
            // of 96001 read position 78011. Both reads come before this sample's writes.
            float echoLeft = lineLeft[(w - left + length) % length];
            float echoRight = lineRight[(w - right + length) % length];

            if (damping < 1.0f)
            {
                // The filtered echo is both heard and fed back, so repeats get darker with every
                // round. The filter's state is a member because it must carry on across chunks.
                echoLowPassLeft += (echoLeft - echoLowPassLeft) * damping;
                echoLowPassRight += (echoRight - echoLowPassRight) * damping;
                echoLeft = echoLowPassLeft;
                echoRight = echoLowPassRight;
            }

            // Kept aside because the output is overwritten next, while the line must receive the
            // dry sound and not the mix.
            const float dryLeft = outLeft[i];
            const float dryRight = outRight[i];
            outLeft[i] = dryLeft + echoLeft * mix;
            outRight[i] = dryRight + echoRight * mix;

            // Ping-pong: each echo feeds the other side's line.
            lineLeft[w] = dryLeft + echoRight * feedbackRight;
            lineRight[w] = dryRight + echoLeft * feedbackLeft;

            if (++w >= length)
                w = 0;
        }
    }
    else
    {
        // Here each channel feeds only itself, without damping. With a mix of 0.4 and a feedback
        // of 0.5, a single click of 1 comes back as 0.4, 0.2, 0.1 and so on.
        const int time = freeEchoOf (preset, sampleRate, length);
        const float feedback = juce::jlimit (0.0f, 0.95f, preset.delayFeedback);

        for (int i = 0; i < numSamples; ++i)
        {
            const int read = (w - time + length) % length;

            for (int c = 0; c < channels; ++c)
            {
                auto* line = delayLine.getWritePointer (c);
                auto* out = renderBuffer.getWritePointer (c);
                const float echo = line[read];
                const float dry = out[i];
                out[i] = dry + echo * mix;
                line[w] = dry + echo * feedback;
            }

            // The index moves only after all channels are done, as they share one write position.
            if (++w >= length)
                w = 0;
        }
    }

    // Stored for the next chunk, whose echoes continue from here.
    delayWriteIndex = w;
}

void BuiltInSynth::applyReverb (const SynthPreset& preset, int numSamples)
{
    const int channels = renderBuffer.getNumChannels();
    // JUCE's reverb handles mono and stereo only; with other channel counts the sound passes
    // without it.
    if (channels != 1 && channels != 2)
        return;

    juce::dsp::Reverb::Parameters parameters;
    parameters.roomSize = preset.reverbRoomSize;
    parameters.damping = 0.4f;
    parameters.wetLevel = preset.reverbWet;
    parameters.dryLevel = 1.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);

    auto block = juce::dsp::AudioBlock<float> (renderBuffer).getSubBlock (0, (size_t) numSamples);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void BuiltInSynth::applyTremolo (const SynthPreset& preset, int numSamples, double sampleRate)
{
    const double increment = twoPi * preset.tremoloRate / sampleRate;
    const int channels = renderBuffer.getNumChannels();

    for (int i = 0; i < numSamples; ++i)
    {
        // The sine is mapped to 0..1 so that the gain only ever dips below 1. With a depth of 0.4
        // it swings between 1 and 0.6 and starts, at phase 0, from 0.8.
        const auto gain = (float) (1.0 - (std::sin (tremoloPhase) * 0.5 + 0.5) * preset.tremoloDepth);
        for (int c = 0; c < channels; ++c)
            renderBuffer.getWritePointer (c)[i] *= gain;

        // Subtracting one turn is enough while the tremolo's rate lies below the sample rate.
        tremoloPhase += increment;
        if (tremoloPhase >= twoPi)
            tremoloPhase -= twoPi;
    }
}

//==============================================================================
void renderSynthVoices (BuiltInSynth& synth, const juce::MidiBuffer& midi, const SynthPreset& preset,
                        juce::AudioBuffer<float>& output, int numSamples, double sampleRate, double syncedTempo)
{
    auto& render = synth.renderBuffer;
    const int chunkSize = render.getNumSamples();
    // Never more than the output holds, whatever the caller asks for.
    numSamples = juce::jmin (numSamples, output.getNumSamples());

    if (chunkSize < 1 || numSamples < 1 || ! (sampleRate > 0.0))
        return;

    const int channels = juce::jmin (render.getNumChannels(), output.getNumChannels());

    // A block of 1200 samples with a buffer of 512 is rendered as 512, 512 and 176, and only the
    // third chunk is marked as the last.
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int length = juce::jmin (chunkSize, numSamples - start);
        synth.renderChunk (midi, start, length, start + length >= numSamples, preset, sampleRate, syncedTempo);

        // The sound is added to what output already holds. A buffer still marked clear has nothing
        // to add, which makes resting chunks cheap.
        if (! render.hasBeenCleared())
            for (int c = 0; c < channels; ++c)
                output.addFrom (c, start, render, c, 0, length);
    }
}

} // namespace ostinel
