#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ostinel
{

// What the hosted instance is told of the transport: the position the processor's
// block hands over, written on the audio thread just before the instance renders.
class HostedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    PositionInfo position;
};

// The entry of known that is the same plug-in as saved: the same format and the same
// class identity (its uniqueId, or its deprecatedUid when saved has no uniqueId). An
// entry in the file saved names is preferred; null when no entry matches. Paths are
// never taken from saved, so a description from a file can only pick a plug-in that
// a scan found.
const juce::PluginDescription* findKnownPlugin (const juce::PluginDescription& saved,
                                                const juce::Array<juce::PluginDescription>& known);

// The window that shows the instance's own editor belongs to the open editor; the holder
// says when it may open and when it must close. Message thread.
struct EditorWindowRequests
{
    std::function<void (juce::AudioPluginInstance&)> show;   // open, or bring the open one forward
    std::function<void()> close;                              // before the instance is released or replaced
};

// The processor's holder of the one hosted VST3 instrument: it creates the instance
// from a description on the message thread, after the call that asks for it returns
// (VST3 instances are made there; the audio thread plays on meanwhile), installs it for
// the audio thread, keeps its description and saved state for the plug-in state, and
// asks the open editor to show the instrument's own editor (EditorWindowRequests).
//
// Threads. Everything but renderBlock runs on the message thread. The audio thread
// calls renderBlock only while `ready` is set, inside the owning processor's callback
// lock, which the host and the standalone player hold around every block; the message
// thread changes the instance only under that lock, and only to swap a pointer and a
// buffer: creating, restoring and preparing a new instance happen before, releasing and
// deleting the old one after, with the lock free. The description strings are message
// thread only: a host thread's save reads the processor's snapshot instead.
class HostedInstrument
{
public:
    explicit HostedInstrument (juce::AudioProcessor& owner);
    ~HostedInstrument();

    // Called on the message thread when the newest load request finishes: true and the
    // plug-in's name, or false and an error text. Never for a request that a newer one,
    // an unload or the holder's end overtook.
    std::function<void (bool ok, const juce::String& text)> onLoadFinished;

    // What a load remembers until it finishes.
    struct LoadRequest
    {
        juce::String descriptionXml;
        juce::String pluginName;
        juce::String pluginIdentifier;
        bool restoreState = false;   // restore pendingState into the new instance
        int generation = 0;
    };

    // Starts loading. The old instance plays until the new one is installed; from now on
    // the description, name and identifier are the requested plug-in's, and getState
    // answers pendingState until the new instance is in.
    void loadAsync (const juce::PluginDescription& description, double sampleRate, int blockSize, bool restoreState);

    // A new choice of the user: no saved state goes with it.
    void load (const juce::PluginDescription& description, double sampleRate, int blockSize);

    // A saved instrument, from the plug-in state: loaded with pendingState, but only as
    // the entry of knownPlugins that is the same plug-in (findKnownPlugin). A text that is
    // no plug-in description reports "Invalid instrument description" and changes
    // nothing; a plug-in no scan found is not loaded, is reported, and is kept with its
    // state as a restore whose plug-in failed to load is.
    void loadFromXml (const juce::String& descriptionXmlText, const juce::Array<juce::PluginDescription>& knownPlugins,
                      double sampleRate, int blockSize);

    // Drops any load under way, closes the window, deletes the instance and forgets the
    // description and pendingState.
    void unload();

    // Any thread the host prepares or releases on. The instance is not ready from here
    // on; it is prepared (and released) on the message thread, at once when this is it.
    void prepareToPlay (double sampleRate, int blockSize);
    void releaseResources();

    // Given to the instance at its next prepare or install.
    void setNonRealtime (bool nonRealtime) noexcept { offlineRendering.store (nonRealtime); }

    // The installed instance's own state, or a copy of pendingState while no instance is
    // installed or a load is under way.
    juce::MemoryBlock getState() const;

    // True once after the installed instance reported a change of its state (a parameter
    // of its own, or state it marks as changed). Message thread.
    bool takeReportedStateChange() noexcept { return changeReporter.reported.exchange (false); }

    // Audio thread, only while `ready`: renders the instance with midi and adds its audio
    // to output (a mono instance to every channel, channels past output's unused). A block
    // longer than the prepared size is rendered in pieces of that size, each with its
    // events and the position moved on. Allocates nothing for instances with fewer than
    // 32 output channels.
    void renderBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi,
                      const juce::AudioPlayHead::PositionInfo& position) noexcept;

    // Asks the open editor to open the instrument's editor window, or to bring the open
    // one to the front; nothing while no instance is ready or no editor is open.
    void showEditorWindow();
    void closeEditorWindow();

    // Installed by the editor for exactly its life ({} clears them).
    void setEditorWindowRequests (EditorWindowRequests requests) { windowRequests = std::move (requests); }

    juce::String getDescriptionXml() const { return descriptionXml; }
    juce::String getPluginName() const { return pluginName; }
    juce::String getPluginIdentifier() const { return pluginIdentifier; }
    bool hasInstance() const noexcept { return instance != nullptr; }
    bool isLoading() const noexcept { return loading; }

    std::atomic<bool> ready { false };
    std::atomic<int> instanceVersion { 0 };     // incremented at each install, under the lock
    std::atomic<bool> hasDescription { false };
    std::atomic<bool> offlineRendering { false };

    // Plug-in state for the next instance a restore installs. Written by the processor
    // before loadFromXml.
    juce::MemoryBlock pendingState;

private:
    // A created instance made ready to swap in: state restored, prepared, its buffer sized.
    struct PreparedInstance
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::AudioBuffer<float> renderBuffer;
        double sampleRate = 0.0;   // what it was prepared with; 0: not prepared
        int blockSize = 0;
    };

    void createInstance (const juce::PluginDescription& description, double rate, int blockSize, const LoadRequest& request);
    PreparedInstance prepareNewInstance (std::unique_ptr<juce::AudioPluginInstance> created, const LoadRequest& request);
    void installInstance (PreparedInstance prepared, const LoadRequest& request);
    void destroyInstance();
    void setStatus (const LoadRequest& request);
    void prepareInstance();
    juce::AudioBuffer<float> makeRenderBuffer (const juce::AudioPluginInstance& forInstance, int blockSize) const;
    static void reserveEventSpace (juce::AudioPluginInstance& prepared, juce::AudioBuffer<float>& buffer);
    void renderPiece (juce::AudioBuffer<float>& output, int start, int length, juce::MidiBuffer& midi,
                      const juce::AudioPlayHead::PositionInfo& position) noexcept;

    // Listens to the installed instance, on whatever thread it reports from.
    struct ChangeReporter final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { reported.store (true); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { reported.store (true); }
        std::atomic<bool> reported { false };
    };

    int loadGeneration = 0;
    juce::AudioProcessor& processor;
    ChangeReporter changeReporter;
    juce::AudioPluginFormatManager formatManager;
    HostedPlayHead playHead;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String descriptionXml, pluginName, pluginIdentifier;
    EditorWindowRequests windowRequests;
    bool loading = false;

    // Under the callback lock: what the processor was last prepared with, and a count of
    // prepares and releases, so that an instance prepared meanwhile is prepared again.
    double sampleRate = 0.0;
    int preparedBlockSize = 0;
    int prepareGeneration = 0;

    juce::AudioBuffer<float> renderBuffer;
    // The events of one piece of a long block (audio thread), sized at construction.
    static constexpr size_t pieceMidiBytes = 65536;
    // The most events JUCE's VST3 host hands an instance in one block; it drops the rest.
    static constexpr int maxEventsPerBlock = 2048;
    juce::MidiBuffer pieceMidi;
    std::shared_ptr<bool> aliveFlag = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (HostedInstrument)
};

} // namespace ostinel
