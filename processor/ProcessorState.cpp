#include "OstinelAudioProcessor.h"

#include "core/model/BoundedTreeReading.h"
#include "core/model/ChordTree.h"
#include "core/model/EditorLayoutBounds.h"
#include "core/model/Patterns.h"
#include "core/model/StateIds.h"
#include "core/model/TempoAndVelocityLimits.h"

#include <algorithm>
#include <limits>

namespace ostinel
{

namespace
{
    const juce::Identifier rootType { "OstinelRoot" };
    const juce::Identifier parameterTreeType { "Ostinel" };
    const juce::Identifier modelType { "OstinelState" };
    const juce::Identifier patternsType { "Patterns" };
    const juce::Identifier editorType { "EditorUI" };
    const juce::Identifier hostedType { "HostedVst3" };

    bool isMessageThread()
    {
        return juce::MessageManager::existsAndIsCurrentThread();
    }

    // The parameter tree as the parameters can take it: values that are not finite
    // numbers are dropped, so those parameters keep what they have.
    juce::ValueTree usableParameterTree (const juce::ValueTree& given)
    {
        auto tree = given.createCopy();
        for (auto child : tree)
        {
            static const juce::Identifier value { "value" };
            if (child.hasProperty (value))
            {
                const auto& v = child[value];
                const bool number = v.isInt() || v.isInt64() || v.isDouble() || v.isBool();
                if (! number || ! std::isfinite ((double) v))
                    child.removeProperty (value, nullptr);
            }
        }
        return tree;
    }

    // A tree as ValueTree::writeToStream writes it, with the library's copy (when given)
    // written as one more child at insertedIndex among its own.
    void writeWithChildAt (juce::OutputStream& out, const juce::ValueTree& tree,
                           const LibraryStateCopy::Entries* inserted, int insertedIndex)
    {
        out.writeString (tree.getType().toString());
        const int properties = tree.getNumProperties();
        out.writeCompressedInt (properties);
        for (int i = 0; i < properties; ++i)
        {
            const auto name = tree.getPropertyName (i);
            out.writeString (name.toString());
            tree[name].writeToStream (out);
        }

        const int children = tree.getNumChildren();
        out.writeCompressedInt (children + (inserted != nullptr ? 1 : 0));
        for (int i = 0; i <= children; ++i)
        {
            if (inserted != nullptr && i == juce::jmin (insertedIndex, children))
                LibraryStateCopy::write (out, *inserted);
            if (i < children)
                tree.getChild (i).writeToStream (out);
        }
    }

    // The root written child by child, so that the children, which may be snapshots
    // shared with other threads, are never given a parent; the model's snapshot gets
    // the library's copy, kept apart, in its place.
    void writeRoot (juce::OutputStream& out, const std::vector<juce::ValueTree>& children,
                    const LibraryStateCopy::Entries* libraryCopy)
    {
        out.writeString (rootType.toString());
        out.writeCompressedInt (0);
        out.writeCompressedInt ((int) children.size());
        for (const auto& child : children)
        {
            if (child.hasType (modelType))
                writeWithChildAt (out, child, libraryCopy, AppState::libraryCopyIndex);
            else
                child.writeToStream (out);
        }
    }
}

juce::ValueTree makeHostedInstrumentTree (const juce::String& descriptionXml, const juce::MemoryBlock& state)
{
    juce::ValueTree tree (hostedType);
    tree.setProperty ("enabled", descriptionXml.isNotEmpty(), nullptr);
    tree.setProperty ("desc", descriptionXml, nullptr);
    if (state.getSize() > 0)
        tree.setProperty ("state", state.toBase64Encoding(), nullptr);
    return tree;
}

juce::ValueTree OstinelAudioProcessor::makeEditorTree() const
{
    return makeKeptLayoutTree (keptLayout);
}

juce::ValueTree OstinelAudioProcessor::makeHostedTree()
{
    if (wrapperType == wrapperType_Standalone || ! hostedInstrument.hasDescription.load())
        return {};

    const auto description = hostedInstrument.getDescriptionXml();
    if (description.isEmpty())
        return {};

    auto tree = makeHostedInstrumentTree (description, hostedInstrument.getState());
    tree.setProperty ("active", hostedActive.load() || hostedActiveKept, nullptr);
    return tree;
}

// The standalone program keeps its state in the settings file, and the library lies in a
// file of its own that a restore never reads from the state: a copy there would only make
// the settings as large as the library. A host's project keeps it.
bool OstinelAudioProcessor::keepsLibraryCopyInState() const noexcept
{
    return wrapperType != wrapperType_Standalone;
}

void OstinelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (isMessageThread())
    {
        startOnMessageThread();
        // The state's copy of the library is the library as the instance has it.
        if (keepsLibraryCopyInState())
            appState.awaitLibraryAtStart();
        applyPendingRestore();
        performPendingHostedRequest();
        hostedSnapshotOutOfDate = true;
        refreshStateSnapshot();
    }
    else
    {
        // Answered from the snapshot; the next ones carry the instrument's state as it is.
        hostThreadAskedForState.store (true);

        juce::ValueTree waiting;
        {
            const juce::ScopedLock lock (pendingRestoreLock);
            waiting = restoreAnswer;
        }

        if (waiting.isValid())
        {
            // The restore still waiting for the timer is the answer, with the parameters
            // as they are now: the host may have set some since. Its model tree still
            // holds its own library copy.
            std::vector<juce::ValueTree> children { parameters.copyState() };
            for (const auto& child : waiting)
                if (! child.hasType (parameterTreeType))
                    children.push_back (child);

            destData.reset();
            juce::MemoryOutputStream out (destData, false);
            writeRoot (out, children, nullptr);
            return;
        }
    }

    juce::ValueTree model, editor, hosted;
    std::shared_ptr<const LibraryStateCopy::Entries> library;
    std::shared_future<std::shared_ptr<LibraryAtStart>> readAtStart;
    {
        const juce::ScopedLock lock (snapshotLock);
        model = modelSnapshot;
        library = librarySnapshot;
        readAtStart = libraryAtStart;
        editor = editorSnapshot;
        hosted = hostedSnapshot;
    }

    // A state asked for before the model has the library carries the copy the read made
    // (a restore refuses a model's tree without its "Saved" child, so there always is one).
    if (! keepsLibraryCopyInState())
        library = nullptr;
    else if (library == nullptr && model.isValid() && readAtStart.valid())
        library = readAtStart.get()->copyEntries;
    if (library == nullptr)
        library = std::make_shared<LibraryStateCopy::Entries>();

    juce::ValueTree patterns (patternsType);
    patternBankToTree (patterns, engine.getPatternBank());

    std::vector<juce::ValueTree> children;
    children.push_back (parameters.copyState());
    if (model.isValid())
        children.push_back (model);
    children.push_back (melodyToTree (toSavedMelodyEvents (engine.getMelodyEvents())));
    children.push_back (patterns);
    children.push_back (editor);
    if (hosted.isValid())
        children.push_back (hosted);

    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    // The model's tree keeps its "Saved" child, empty where the state leaves the library
    // out, so it reads as whole.
    writeRoot (out, children, library.get());
}

void OstinelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Damage, or more than the model takes, refuses the whole state, parameters too.
    auto root = readBoundedValueTree (data, (size_t) sizeInBytes);
    if (! root.hasType (rootType) || ! AppState::isRestorableTree (root.getChildWithName (modelType)))
        return;

    // The parameters are atomics, restored here on whatever thread the host calls from,
    // so a value it sets right after this call is never taken back by the rest.
    restoreParameters (root);

    if (isMessageThread())
    {
        {
            // This restore is newer than one still waiting from a host thread.
            const juce::ScopedLock lock (pendingRestoreLock);
            pendingRestore = {};
            restoreAnswer = {};
        }
        startOnMessageThread();
        applyState (root);
        refreshStateSnapshot();
        return;
    }

    // AppState belongs to the message thread: the timer applies the state there.
    {
        const juce::ScopedLock lock (pendingRestoreLock);
        pendingRestore = root;
        restoreAnswer = root;
    }
    wakeTimer();
}

void OstinelAudioProcessor::restoreParameters (const juce::ValueTree& root)
{
    const auto parameterTree = root.getChildWithName (parameterTreeType);
    const auto usable = parameterTree.isValid() ? usableParameterTree (parameterTree) : juce::ValueTree();

    restoredTempo.store (tempoTheTreeSets (usable));
    restoreGeneration.fetch_add (1);
    stateRestored.store (true);
    hostTempoAdopted.store (true);

    if (usable.isValid())
        parameters.replaceState (usable);
}

float OstinelAudioProcessor::tempoTheTreeSets (const juce::ValueTree& parameterTree) const
{
    // A parameter child without a value goes back to its default; one missing is left.
    const auto child = parameterTree.getChildWithProperty ("id", parameterIdText (ParameterId::tempo));
    if (! child.isValid())
        return std::numeric_limits<float>::quiet_NaN();

    auto* tempo = parameters.getParameter (parameterIdText (ParameterId::tempo));
    const float fallback = tempo->convertFrom0to1 (tempo->getDefaultValue());
    const auto value = child.getProperty ("value", fallback);
    return boundedTempo ((float) (double) value);
}

void OstinelAudioProcessor::applyPendingRestore()
{
    juce::ValueTree root;
    {
        const juce::ScopedLock lock (pendingRestoreLock);
        std::swap (root, pendingRestore);
    }

    if (! root.isValid())
        return;

    applyState (root);
    performPendingHostedRequest();
    refreshStateSnapshot();

    // The restored tree answered host threads until the snapshot had it.
    const juce::ScopedLock lock (pendingRestoreLock);
    if (! pendingRestore.isValid())
        restoreAnswer = {};
}

// Everything of a restore but the parameters, which setStateInformation restored at once.
void OstinelAudioProcessor::applyState (const juce::ValueTree& root)
{
    const auto model = root.getChildWithName (modelType);
    if (model.isValid())
        appState.fromValueTree (model);

    appState.applyVoiceLeading();
    handOverProgression();
    syncEngineSettings();

    engine.setMelodyEvents (fromSavedMelodyEvents (melodyFromTree (root.getChildWithName (StateIds::melodyElement))));

    const auto bank = patternBankFromTree (root.getChildWithName (patternsType));
    const bool slotAPlays = ! bank.slots[0].isEmpty();
    engine.setPatternBank (bank);
    engine.setPatternsEnabled (slotAPlays);
    stateRestoreCount.fetch_add (1);
    stateRestoredNotice.sendChangeMessage();

    const auto editor = root.getChildWithName (editorType);
    if (editor.isValid())
        applyKeptLayoutTree (keptLayout, editor);

    if (wrapperType != wrapperType_Standalone)
    {
        juce::String description;
        juce::MemoryBlock state;
        bool active = false;

        const auto hosted = root.getChildWithName (hostedType);
        if (hosted.isValid())
        {
            const auto desc = hosted.getProperty ("desc").toString();
            const bool enabled = (bool) hosted.getProperty ("enabled", false) && desc.isNotEmpty();
            if (enabled)
            {
                description = desc;
                if (hosted.hasProperty ("state"))
                    state.fromBase64Encoding (hosted["state"].toString());
                active = (bool) hosted.getProperty ("active", true);
            }
        }

        const juce::ScopedLock lock (pendingHostedLock);
        pendingHostedDescription = description;
        pendingHostedState = std::move (state);
        pendingHostedActive = active;
        pendingHostedRequest.store (true);
    }
}

void OstinelAudioProcessor::refreshStateSnapshot()
{
    auto model = appState.toValueTreeWithoutLibraryCopy();
    auto editor = makeEditorTree();

    // The instrument's state may be megabytes: taken only when it may have changed.
    const bool hostedChanged = hostedSnapshotOutOfDate;
    juce::ValueTree hosted;
    if (hostedChanged)
        hosted = makeHostedTree();

    // The library's copy is as large as the library: only the entries that changed are made
    // again, and none where the state leaves the library out.
    std::shared_ptr<const LibraryStateCopy::Entries> library;
    const bool libraryChanged = keepsLibraryCopyInState() && appState.hasLibraryAtStart()
                                && librarySnapshotShown.isNew (appState.getLibraryRevision());
    if (libraryChanged)
        library = appState.libraryCopyEntries();
    auto readAtStart = appState.getLibraryReadAtStart();

    {
        const juce::ScopedLock lock (snapshotLock);
        std::swap (modelSnapshot, model);
        if (libraryChanged)
            std::swap (librarySnapshot, library);
        std::swap (libraryAtStart, readAtStart);
        std::swap (editorSnapshot, editor);
        if (hostedChanged)
            std::swap (hostedSnapshot, hosted);
    }

    snapshotOutOfDate = false;
    snapshotRefreshTicks = 0;
    if (hostedChanged)
    {
        hostedSnapshotOutOfDate = false;
        hostedChangeWaiting = false;
        ticksSinceHostedSnapshot = 0;
    }
}

} // namespace ostinel
