#pragma once

#include <core/model/AppState.h>
#include <core/library/LibraryFile.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace ostinel::testsupport
{
    // Points the library at a file of its own for the life of the object, so that
    // every AppState a test builds starts from no library and writes nowhere else.
    struct ScopedLibraryFile
    {
        ScopedLibraryFile()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("ostinel-model-test", ""))
        {
            folder.createDirectory();
            previous = getLibraryPathOverride();
            getLibraryPathOverride() = folder.getChildFile ("saved_progressions.xml");
        }

        ~ScopedLibraryFile()
        {
            getLibraryPathOverride() = previous;
            folder.deleteRecursively();
        }

        juce::File file() const { return getLibraryPathOverride(); }

        juce::File folder;
        juce::File previous;
    };

    // Counts the broadcasts that reach a listener. The broadcast is asynchronous,
    // so take() delivers what is pending before it reads the count.
    class BroadcastCounter : private juce::ChangeListener
    {
    public:
        explicit BroadcastCounter (AppState& s) : state (s) { state.addChangeListener (this); }
        ~BroadcastCounter() override { state.removeChangeListener (this); }

        // Broadcasts since the last call (several before delivery count as one).
        int take()
        {
            state.dispatchPendingMessages();
            const int seen = count;
            count = 0;
            return seen;
        }

    private:
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

        AppState& state;
        int count = 0;
    };

    // Stands in for the playback engine and the editor behind the hooks.
    struct FakeEngine
    {
        float tempo = 96.0f;
        PatternBank patterns;
        std::vector<SavedMelodyEvent> melody;
        bool muted = false;
        int afterLoadOrClearCalls = 0;

        void install (AppState& state)
        {
            state.getTempoHook = [this] { return tempo; };
            state.setTempoHook = [this] (float t) { tempo = juce::jlimit (40.0f, 240.0f, t); };
            state.getPatternsHook = [this] { return patterns; };
            state.setPatternsHook = [this] (const PatternBank& bank) { patterns = bank; };
            state.getMelodyHook = [this] { return melody; };
            state.setMelodyHook = [this] (const std::vector<SavedMelodyEvent>& events) { melody = events; };
            state.afterLoadOrClearHook = [this] { ++afterLoadOrClearCalls; };
            state.melodyMutedHook = [this] (bool m) { muted = m; };
        }
    };

    // A pattern that counts as recorded: one note over one beat.
    // A chord of the progression with its length in beats.
    inline Chord chordOf (const char* root, const char* quality, float beats = 4.0f)
    {
        Chord chord (root, quality, {}, {});
        chord.duration = beats;
        return chord;
    }

    inline Pattern recordedPattern (int midi)
    {
        Pattern pattern;
        pattern.notes.push_back ({ 0.0, 1.0, midi, 90, 0, 0 });
        pattern.totalBeats = 1.0;
        return pattern;
    }

    inline std::vector<SavedMelodyEvent> melodyOf (std::initializer_list<std::pair<double, double>> notesFromTo, int note = 72)
    {
        std::vector<SavedMelodyEvent> events;
        for (auto& span : notesFromTo)
        {
            events.push_back ({ span.first, true, note, 100 });
            events.push_back ({ span.second, false, note, 0 });
        }
        return events;
    }

    inline juce::StringArray displaysOf (const std::vector<Chord>& chords)
    {
        juce::StringArray displays;
        for (auto& chord : chords)
            displays.add (chord.display);
        return displays;
    }
}
