#include "SynthTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

// Renders each preset's C major chord and a melody line to WAV files in the build
// tree (test output "synth/"), through the processor's output stage, for a person to
// listen to. Nothing here is compared: the files are for ears.
namespace
{
using namespace ostinel;
using namespace ostinel::testing;

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), synthSampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

TEST (SynthListeningRenders, EachPresetRendersItsChordAndAMelodyLineToWavFiles)
{
    const auto folder = juce::File (OSTINEL_TEST_OUTPUT_DIR).getChildFile ("synth");
    ASSERT_TRUE (folder.createDirectory());

    // C major as the engine voices it (bass C3 under C4 E4 G4), held for four beats at
    // 96 BPM (2.5 s), then the release and the tail.
    std::vector<TimedMidi> chord;
    for (int note : { 48, 60, 64, 67 })
    {
        chord.push_back (noteOn (0, note, 100.0f / 127.0f));
        chord.push_back (noteOff (seconds (2.5), note));
    }

    // A melody in eighths at 96 BPM on the melody's channel.
    std::vector<TimedMidi> melody;
    const double eighth = 60.0 / 96.0 / 2.0;
    int step = 0;
    for (int note : { 72, 74, 76, 79, 76, 74, 72, 67, 72 })
    {
        const double length = step == 8 ? 4 * eighth : eighth;
        melody.push_back (noteOn (seconds (step * eighth), note, 100.0f / 127.0f, 2));
        melody.push_back (noteOff (seconds (step * eighth + length * 0.9), note, 2));
        ++step;
    }

    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
    {
        const auto& preset = getSynthPresets()[(size_t) index];
        SCOPED_TRACE (preset.name);
        ScopedSoundChoice choice (index, index);
        const auto stem = juce::String (preset.name).toLowerCase().replaceCharacter (' ', '-');

        auto chordAudio = SynthRig (16).render (chord, seconds (5.0), preset);
        applyProcessorLimiter (chordAudio);
        EXPECT_TRUE (writeWav (folder.getChildFile (stem + "-chord.wav"), chordAudio));

        auto melodyAudio = SynthRig (8).render (melody, seconds (6.0), preset);
        applyProcessorLimiter (melodyAudio);
        EXPECT_TRUE (writeWav (folder.getChildFile (stem + "-melody.wav"), melodyAudio));
    }
}

} // namespace
