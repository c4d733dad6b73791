/*
 * Turns the bytes of a Standard MIDI File into notes with tick times, and decodes tempo and meter
 * events. The stream is read into memory under a size limit and parsed by JUCE; the tracks are
 * then all sorted into playing order before pairing starts, because a note left hanging ends at
 * the last tick over all tracks. A fresh TrackPairing per track makes the notes, and needs
 * endOfTime after the last event of each time and endOfTrack once at the end. The sorted lists
 * hold pointers into the parsed file, which has to outlive them.
 */
#include "MidiFileReading.h"

#include <algorithm>
#include <array>

namespace ostinel
{

namespace
{
    constexpr int setTempoType = 0x51;
    constexpr int timeSignatureType = 0x58;

    // The data bytes of a meta event of the given type, bounded by what the file
    // really holds (a crafted event may announce more bytes than it carries).
    std::optional<std::pair<const juce::uint8*, int>> metaEventData (const juce::MidiMessage& message, int type)
    {
        if (message.getMetaEventType() != type)
            return std::nullopt;

        return std::make_pair (message.getMetaEventData(), message.getMetaEventLength());
    }

    bool isNoteOffEvent (const juce::MidiMessage& message)
    {
        const auto* data = message.getRawData();
        const int status = data[0] & 0xf0;
        // A note-on with velocity 0 is a release in MIDI: the bytes 90 3C 00 end pitch 60. The
        // size is tested first because shorter messages have no third byte to read.
        return status == 0x80 || (status == 0x90 && message.getRawDataSize() >= 3 && data[2] == 0);
    }

    // The track's events by time; at one time note-offs first, the rest in file
    // order, so a note that ends where the same pitch starts again is closed first.
    std::vector<const juce::MidiMessage*> eventsInPlayingOrder (const juce::MidiMessageSequence& track)
    {
        std::vector<const juce::MidiMessage*> events;
        events.reserve ((size_t) track.getNumEvents());
        for (const auto* holder : track)
            events.push_back (&holder->message);

        std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage* a, const juce::MidiMessage* b)
        {
            if (a->getTimeStamp() != b->getTimeStamp())
                return a->getTimeStamp() < b->getTimeStamp();
            // Two events of the same kind compare as equal, and the stable sort keeps their file
            // order. If pitch 60 is held since tick 0 and is both released and struck at 480, the
            // release comes first: one note runs 0 to 480 and the next starts at 480.
            return isNoteOffEvent (*a) && ! isNoteOffEvent (*b);
        });
        return events;
    }

    struct HeldPitch
    {
        bool held = false;
        double start = 0.0;
        int velocity = 0;
    };

    class TrackPairing
    {
    public:
        TrackPairing (std::vector<MidiFileNote>& notesOut) : notes (notesOut) {}

        void noteOn (int pitch, int velocity, double time)
        {
            // Overwriting the slot is what restarts a held note: on at 0, on at 240 and off at 480
            // give a single note from 240 to 480. The pitch is used as an index, so it must be 0
            // to 127.
            pitches[(size_t) pitch] = { true, time, velocity };
        }

        void noteOff (int pitch, double time)
        {
            if (pitches[(size_t) pitch].held)
                close (pitch, time);
            else
                offsetsAtThisTime.push_back (pitch);
        }

        // A note-off that found its pitch silent, or held only since this very time,
        // ends a note begun at this time: a note of no length, not one that hangs
        // to the end of the track because its note-off was sorted before it.
        void endOfTime (double time)
        {
            for (auto pitch : offsetsAtThisTime)
                if (pitches[(size_t) pitch].held && pitches[(size_t) pitch].start == time)
                    close (pitch, time);
            // A release left in the list would cut a note of the same pitch that starts at a later
            // time down to no length.
            offsetsAtThisTime.clear();
        }

        void endOfTrack (double endTick)
        {
            for (int pitch = 0; pitch < 128; ++pitch)
                if (pitches[(size_t) pitch].held)
                    close (pitch, endTick);
        }

    private:
        void close (int pitch, double end)
        {
            auto& held = pitches[(size_t) pitch];
            MidiFileNote note;
            note.pitch = pitch;
            note.startTick = held.start;
            note.endTick = end;
            note.velocity = held.velocity;
            // Notes are appended as they close, one track after another, so the list is not sorted
            // by start tick.
            notes.push_back (note);
            held.held = false;
        }

        std::vector<MidiFileNote>& notes;
        std::array<HeldPitch, 128> pitches {};
        std::vector<int> offsetsAtThisTime;
    };

    bool readWholeFile (juce::InputStream& stream, juce::MemoryBlock& data)
    {
        const auto total = stream.getTotalLength();
        if (total > maximumMidiFileBytes)
            return false;

        // A stream of unknown length reports -1 and passes the test above, so one byte more than
        // the limit is requested: getting it proves that the stream is too long.
        stream.readIntoMemoryBlock (data, (ssize_t) maximumMidiFileBytes + 1);
        return (juce::int64) data.getSize() <= maximumMidiFileBytes;
    }
}

double readTempoSecondsPerQuarterNote (const juce::MidiMessage& message)
{
    const auto data = metaEventData (message, setTempoType);
    if (! data || data->second < 3)
        return 0.0;

    // The three bytes are microseconds per quarter note, highest byte first: 07 A1 20 is 500000,
    // which gives 0.5 seconds.
    const auto* d = data->first;
    return (double) (((unsigned) d[0] << 16) | ((unsigned) d[1] << 8) | d[2]) / 1000000.0;
}

std::optional<MidiMeter> readTimeSignature (const juce::MidiMessage& message)
{
    const auto data = metaEventData (message, timeSignatureType);
    if (! data || data->second < 2 || data->first[0] == 0)
        return std::nullopt;

    // The second byte is an exponent: 6 and 3 give 6/8, since 1 << 3 is 8. The cap also keeps the
    // shift within the range of an int.
    return MidiMeter { data->first[0], 1 << std::min<int> (data->first[1], 6) };
}

MidiFileNotes readMidiFileNotes (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};
    return readMidiFileNotes (stream);
}

MidiFileNotes readMidiFileNotes (juce::InputStream& stream)
{
    juce::MemoryBlock data;
    if (! readWholeFile (stream, data))
        return {};

    // The stream reads from data without copying it, so data must stay alive and unchanged while
    // the file is parsed.
    juce::MemoryInputStream fileBytes (data, false);
    juce::MidiFile midiFile;
    // No invented note-offs: a repeated note-on restarts its note instead.
    if (! midiFile.readFrom (fileBytes, false))
        return {};

    MidiFileNotes result;
    result.ticksPerQuarterNote = midiFile.getTimeFormat();

    std::vector<std::vector<const juce::MidiMessage*>> tracks;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        tracks.push_back (eventsInPlayingOrder (*midiFile.getTrack (t)));
        if (! tracks.back().empty())
            result.endTick = std::max (result.endTick, tracks.back().back()->getTimeStamp());
    }

    bool tempoFound = false;

    for (const auto& events : tracks)
    {
        TrackPairing pairing (result.notes);

        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& message = *events[i];
            const double time = message.getTimeStamp();

            // The search follows track order, then time, so a tempo in an earlier track wins over
            // one in a later track. An event that yields 0 leaves the search open for the next.
            if (! tempoFound && message.getMetaEventType() == setTempoType)
            {
                const double secondsPerQuarter = readTempoSecondsPerQuarterNote (message);
                if (secondsPerQuarter > 0.0)
                {
                    // 0.5 seconds per quarter gives 120 BPM; 0.1 seconds would give 600 and is
                    // held at 300.
                    result.tempoBpm = (float) juce::jlimit (20.0, 300.0, 60.0 / secondsPerQuarter);
                    tempoFound = true;
                }
            }
            else if (message.getRawDataSize() >= 3 && message.getRawData()[1] < 128)
            {
                // The test above keeps the pitch inside the 128 slots of TrackPairing. Masking the
                // status drops the channel, so 0x90 and 0x93 are treated alike.
                const auto* bytes = message.getRawData();
                const int status = bytes[0] & 0xf0;
                const int pitch = bytes[1];

                if (status == 0x90 && bytes[2] > 0)
                    pairing.noteOn (pitch, std::min<int> (bytes[2], 127), time);
                else if (status == 0x80 || status == 0x90)
                    pairing.noteOff (pitch, time);
            }

            if (i + 1 == events.size() || events[i + 1]->getTimeStamp() != time)
                pairing.endOfTime (time);
        }

        pairing.endOfTrack (result.endTick);
    }

    return result;
}

} // namespace ostinel
