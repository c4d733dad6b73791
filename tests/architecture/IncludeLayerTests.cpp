/*
 * Reads the source tree as text and fails when an include reaches a layer or a JUCE module that
 * the including file's layer may not see. Two tables drive it: one gives a path its layer, the
 * other gives a layer what it may include. Each include is resolved to a path of the tree, both
 * ends are turned into layers, and the verdict is an empty string or a message. One test runs this
 * over the real files, one over listed pairs with known answers, and one reports source files that
 * the tables miss, which the check itself lets pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Includes point down only. Every source file of a checked folder is read as text
// and each of its includes is held against the table of what its layer may see, so
// a file added tomorrow is checked the day it lands.

namespace
{
namespace fs = std::filesystem;

// Which layer a path of the tree belongs to: the first row whose pattern is a prefix
// wins; "*" stands for one folder name. Paths that match no row are not checked.
struct LayerRow
{
    // Compared from the start of a path that is relative to the top of the tree and written with
    // forward slashes. A pattern that ends in a slash covers a folder and what lies below it; one
    // that ends in a file name picks out one header from its folder.
    const char* pattern;
    const char* layer;
};

const std::vector<LayerRow> layerOfPath {
    { "core/theory/MusicTheory.h",  "theory umbrella" },
    { "core/theory/suggestions/",   "suggestions" },
    { "core/theory/pathways/",      "pathways" },
    { "core/theory/",               "theory" },
    { "core/voicing/",              "voicing" },
    { "core/model/",                "model" },
    { "core/library/",              "library" },
    { "core/playback/",             "playback" },
    { "core/midi/",                 "midi" },
    { "synth/",                     "synth" },
    { "update/logic/",              "update logic" },
    { "update/",                    "update" },
    { "app/",                       "app" },
    { "settings/",                  "settings" },
    { "scan/ScanProtocol.h",        "scan protocol" },
    { "scan/",                      "scan" },
    { "hosting/",                   "hosting" },
    { "processor/OstinelAudioProcessor.h", "processor class" },
    { "processor/",                 "processor" },
    { "ui/look/logic/",             "look logic" },
    { "ui/editor/logic/",           "editor logic" },
    { "ui/*/logic/",                "view logic" },
    { "ui/look/",                   "look" },
    { "ui/editor/",                 "editor" },
    { "ui/",                        "views" },
    { "platform/",                  "platform" },
    { "scanworker/",                "scanworker" },
};

// What each checked layer may include besides itself, and the JUCE modules it may see
// ("*": any). The engine sees the four modules of ostinel_core; platform/ sees juce_core
// alone. Above the engine: the processor, the synthesisers, scanning, the hosted
// instrument and the update request know nothing of the window (the processor sees the
// audio modules alone; the hosted instrument's window is the editor's); the look (theme, look-and-feel, overlays) knows none of the
// views; the views know each other but neither the processor's side nor the editor, which
// sees everything but the program (app/) and the processor class: it reaches the processor
// through its narrow interface, and only app/ knows both. The scanner worker shares only
// the protocol.
struct LayerRule
{
    // Spelled exactly as in layerOfPath: this text is all that joins the two tables. A rule whose
    // name no row gives is never looked up, and a layer without a rule is not checked by
    // layerViolation.
    const char* layer;
    // Permissions are not passed on: playback may see voicing and voicing may see theory, yet
    // playback has to name theory itself. A layer need not list its own name, since layerViolation
    // allows that case anyway.
    std::set<std::string> mayInclude;
    // Held against the module named in the include itself. Modules that this module's header
    // includes in turn are not looked at.
    std::set<std::string> juceModules;
};

// The module sets are copied into layerRules while the globals are initialised. That happens in
// the order of definition within a file, so the sets have to stay above the table.
const std::set<std::string> engineModules { "juce_core", "juce_events", "juce_data_structures", "juce_audio_basics" };
const std::set<std::string> anyModule { "*" };
const std::set<std::string> scanModules { "juce_core", "juce_events", "juce_data_structures", "juce_audio_basics", "juce_audio_processors" };
const std::set<std::string> synthModules { "juce_core", "juce_events", "juce_data_structures", "juce_audio_basics", "juce_dsp" };
// The union of scanModules and synthModules. None of the three names a juce_gui module, which is
// what keeps windows out of scanning, hosting, the synthesisers and the processor.
const std::set<std::string> audioModules { "juce_core", "juce_events", "juce_data_structures", "juce_audio_basics",
                                           "juce_audio_processors", "juce_dsp" };

// Adds the nine engine layers and platform to the names given; the argument is a copy, so the
// caller's set stays as it was. A new engine layer has to be added here as well, or the layers
// above could not include it. The engine's own rows do not use this, because its layers may not
// all see each other.
std::set<std::string> engineAnd (std::set<std::string> more)
{
    more.insert ({ "theory", "theory umbrella", "suggestions", "pathways", "voicing", "model", "library", "midi", "playback", "platform" });
    return more;
}

// The order of the rows has no effect here, since ruleFor looks for the exact name. Rows usually
// point one way: midi may see playback, but playback may not see midi. The processor and the
// processor class list each other, so between those two both directions pass.
const std::vector<LayerRule> layerRules {
    { "theory",          {},                                                                                                      engineModules },
    { "theory umbrella", { "theory", "suggestions", "pathways" },                                                                 engineModules },
    { "suggestions",     { "theory" },                                                                                            engineModules },
    { "pathways",        { "theory", "suggestions" },                                                                             engineModules },
    { "voicing",         { "theory" },                                                                                            engineModules },
    { "model",           { "theory", "theory umbrella", "suggestions", "pathways", "voicing", "platform" },                       engineModules },
    { "library",         { "theory", "theory umbrella", "suggestions", "pathways", "voicing", "model", "platform" },             engineModules },
    { "midi",            { "theory", "theory umbrella", "suggestions", "pathways", "voicing", "model", "playback", "platform" },  engineModules },
    { "playback",        { "theory", "voicing", "model", "platform" },                                                            engineModules },
    { "look logic",      engineAnd ({}),                                                                                          engineModules },
    { "view logic",      engineAnd ({ "look logic", "update logic" }),                                                            engineModules },
    { "editor logic",    engineAnd ({ "look logic", "view logic", "update logic" }),                                              engineModules },
    { "update logic",    {},                                                                                                      { "juce_core" } },
    { "update",          { "update logic", "platform" },                                                                          { "juce_core", "juce_events" } },
    { "platform",        {},                                                                                                      { "juce_core" } },
    { "scan protocol",   {},                                                                                                      { "juce_core" } },
    { "synth",           engineAnd ({}),                                                                                          synthModules },
    { "scan",            engineAnd ({ "scan protocol" }),                                                                         scanModules },
    { "hosting",         engineAnd ({ "scan", "scan protocol" }),                                                                 scanModules },
    { "settings",        { "platform", "model", "library" },                                                                      anyModule },
    { "processor class", engineAnd ({ "processor", "synth", "hosting", "scan", "scan protocol", "settings", "update", "update logic" }), audioModules },
    { "processor",       engineAnd ({ "processor class", "synth", "hosting", "scan", "scan protocol", "settings", "update", "update logic" }),
                                                                                                                               audioModules },
    { "look",            engineAnd ({ "look logic" }),                                                                            anyModule },
    { "views",           engineAnd ({ "look", "look logic", "view logic", "update logic" }),                                      anyModule },
    { "editor",          engineAnd ({ "processor", "synth", "hosting", "scan", "scan protocol", "settings", "update", "update logic",
                                  "look", "look logic", "views", "view logic", "editor logic" }),                                 anyModule },
    { "app",             engineAnd ({ "processor class", "processor", "synth", "hosting", "scan", "scan protocol", "settings", "update", "update logic",
                                  "look", "look logic", "views", "view logic", "editor logic", "editor" }),                       anyModule },
    { "scanworker",      { "scan protocol" },                                                                                     anyModule },
};

bool matchesPattern (const std::string& path, const std::string& pattern)
{
    size_t p = 0, i = 0;
    while (p < pattern.size())
    {
        if (pattern[p] == '*')
        {
            const auto slash = path.find ('/', i);
            if (slash == std::string::npos || slash == i)
                return false;
            // The path stops on the slash and not behind it, because the pattern's next character
            // is that same slash.
            i = slash;
            ++p;
            continue;
        }
        // The length is tested first, so a path that ends before the pattern does is a mismatch
        // and not a read past its end.
        if (i >= path.size() || path[i] != pattern[p])
            return false;
        ++i;
        ++p;
    }
    return true;
}

// Gives an empty string when no row fits. That happens to standard headers such as vector and also
// to a source file in a folder without a row. The check lets both pass; the last test reports the
// second kind.
std::string layerOf (const std::string& path)
{
    for (const auto& row : layerOfPath)
        if (matchesPattern (path, row.pattern))
            return row.layer;
    return {};
}

// Points into layerRules, which lives until the program ends, so the caller may keep the pointer.
// It is null for an empty name and for a layer without a rule, and callers have to expect that.
// Were a layer listed twice, the first rule would win.
const LayerRule* ruleFor (const std::string& layer)
{
    for (const auto& rule : layerRules)
        if (layer == rule.layer)
            return &rule;
    return nullptr;
}

// A quoted include is looked up beside the including file first, as the compiler
// does; anything else is relative to the top of the tree (the include root).
std::string resolveInclude (const std::string& fromPath, const std::string& name, bool quoted,
                            const std::function<bool (const std::string&)>& existsInTree)
{
    if (quoted)
    {
        // Resolves the dots, since the layer patterns are compared as plain text. For
        // core/theory/Chord.h, ../model/Patterns.h becomes core/model/Patterns.h. The name
        // core/model/Patterns.h becomes core/theory/core/model/Patterns.h, which does not exist,
        // so it is read from the top of the tree instead.
        const auto besideFile = (fs::path (fromPath).parent_path() / name).lexically_normal().generic_string();
        if (existsInTree (besideFile))
            return besideFile;
    }
    // A name with leading dots that was not found beside its file keeps them here. It then fits no
    // row and counts as a name outside the tree.
    return fs::path (name).lexically_normal().generic_string();
}

// Empty when the include is allowed, else what is wrong with it.
std::string layerViolation (const std::string& fromPath, const std::string& includedPath)
{
    // Only this one include is judged. What the included header includes in turn is judged when
    // that header is itself the including file, so a chain of checked files is covered link by
    // link.
    const auto* rule = ruleFor (layerOf (fromPath));
    // No rule means no verdict. A layer name spelled differently in the two tables would therefore
    // switch the check off for its files without a word; the last test is what notices.
    if (rule == nullptr)
        return {};

    // Refused in each layer that has a rule, even where any module is allowed. It needs a test of
    // its own: it lies in no layer and does not start with juce_, so the steps below would let it
    // pass.
    if (includedPath == "JuceHeader.h")
        return "includes JuceHeader.h; include the module headers it needs";

    // Searching backwards from position 0 can match only at the start, so this asks for a prefix.
    // A JUCE include is settled inside this block and never reaches the layer table.
    if (includedPath.rfind ("juce_", 0) == 0)
    {
        // The module is the first folder of the name:
        // juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h gives
        // juce_audio_plugin_client. Without a slash the whole name is taken, because substr
        // accepts npos as a length.
        const auto module = includedPath.substr (0, includedPath.find ('/'));
        // The star is an ordinary entry looked up by its text, not a pattern: it stands for every
        // module only because it is asked for here.
        if (rule->juceModules.count ("*") == 0 && rule->juceModules.count (module) == 0)
            return "includes the JUCE module " + module + ", which layer \"" + rule->layer + "\" may not see";
        return {};
    }

    const auto target = layerOf (includedPath);
    // Passes a target outside the layers, one in the same layer and one that the rule names. The
    // second case is why ui/library/SidebarRows.cpp may include ui/dialogs/SaveDialogContent.h:
    // both are views.
    if (target.empty() || target == rule->layer || rule->mayInclude.count (target) > 0)
        return {};
    return "includes " + includedPath + " (layer \"" + target + "\"), above layer \"" + rule->layer + "\"";
}

struct Include
{
    std::string name;
    bool quoted = false;
};

// Reads line by line and knows nothing of the preprocessor, so includes in both branches of a
// condition are returned and an include for one platform is held to the same rules. A file that
// cannot be opened gives an empty list.
std::vector<Include> includesOf (const fs::path& file)
{
    // Group 1 is the opening sign, which tells the two forms apart, and group 2 is the name up to
    // the closing sign. Apart from spaces the line has to begin with the hash, so an include
    // behind // does not count, and neither does one whose name comes from a macro. Static, so the
    // expression is compiled once and not for each file.
    static const std::regex includeLine (R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    std::ifstream in (file);
    std::string line;
    std::smatch match;
    // The match holds positions inside line, so the name is copied out before the next getline
    // overwrites the text.
    while (std::getline (in, line))
        if (std::regex_search (line, match, includeLine))
            includes.push_back ({ match[2].str(), match[1].str() == "\"" });
    return includes;
}

// The top folders that sourceFilesOfTree walks. A new folder with sources goes here and needs rows
// in layerOfPath and rules in layerRules, or else a place in unlayeredFolders; until then the last
// test fails.
const std::vector<std::string> checkedFolders { "core", "synth", "scan", "hosting", "settings", "update", "processor", "app", "ui", "platform",
                                                "scanworker" };

// Top folders that hold no product code and so lie in no layer; build trees are told by
// their CMakeCache.txt.
const std::set<std::string> unlayeredFolders { "bench", "cmake", "docs", "resources", "scripts", "tests" };

// Returns paths relative to root with forward slashes on every platform, the form in which
// layerOfPath is written. Their order is whatever the file system gives, and the tests do not
// depend on it.
std::vector<std::string> sourceFilesOfTree (const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& folder : checkedFolders)
    {
        // Iterating over a folder that does not exist throws, so an absent one is passed over.
        // With a wrong root the result is then an empty list and no error, which is why both tests
        // that call this check what they got.
        if (! fs::is_directory (root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator (root / folder))
        {
            const auto extension = entry.path().extension();
            // These two spellings are the only ones read. Sources with another extension would
            // have to be added here and in holdsSourceFiles, or they would go unchecked.
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
                files.push_back (entry.path().lexically_relative (root).generic_string());
        }
    }
    return files;
}

// Stops at the first hit. A top folder without a header or source file gives false and so needs
// neither a layer nor an entry in the lists.
bool holdsSourceFiles (const fs::path& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator (folder))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            return true;
    return false;
}

} // namespace

// Covers all the checked folders, not the engine alone. Each file is read, each of its includes is
// resolved, and layerViolation has to return an empty string.
TEST (IncludeLayers, EveryIncludeOfTheEnginePointsDown)
{
    const fs::path root (OSTINEL_SOURCE_DIR);
    const auto files = sourceFilesOfTree (root);
    const std::set<std::string> scanned (files.begin(), files.end());
    // With an empty list the loops below would pass without checking anything, so two headers have
    // to be found first. ASSERT ends the test here if the root is wrong.
    ASSERT_EQ (scanned.count ("core/theory/Chord.h"), 1u) << "the tree was not found at " << root;
    ASSERT_EQ (scanned.count ("core/model/AppState.h"), 1u);

    // Asks the disk and not the scanned list, so a header beside the including file is found
    // whatever its extension.
    const auto existsInTree = [&] (const std::string& path) { return fs::is_regular_file (root / path); };
    for (const auto& file : files)
        for (const auto& include : includesOf (root / file))
        {
            const auto violation = layerViolation (file, resolveInclude (file, include.name, include.quoted, existsInTree));
            // EXPECT carries on after a failure, so one run names every include that breaks a
            // rule.
            EXPECT_EQ (violation, "") << file << " #include " << include.name;
        }
}

// Works on path names alone: no case opens a file, so the names need not exist on disk. It shows
// that the check can refuse an include, which a run over a tree without violations cannot show.
TEST (IncludeLayers, AnIncludeThatPointsUpOrReachesAWindowModuleIsCaught)
{
    // The only files that resolveInclude can find beside an including one in this test. Names
    // written relative to their file depend on them: without ui/look/Theme.h here,
    // ../../look/Theme.h would keep its dots, fall in no layer and pass, although its case expects
    // a refusal.
    const std::set<std::string> tree { "core/theory/suggestions/PolychordTab.h", "core/model/Patterns.h", "core/library/LibraryWriter.h",
                                       "ui/look/Theme.h", "processor/OstinelAudioProcessor.h" };
    const auto existsInTree = [&] (const std::string& path) { return tree.count (path) > 0; };

    struct Case
    {
        const char* file;
        const char* include;
        bool quoted;
        bool allowed;
    };
    // Many borders appear from both sides. ui/editor/TourController.cpp may include
    // processor/ProcessorForEditor.h, which is in layer processor, but not
    // processor/OstinelAudioProcessor.h, which its own row puts in the processor class. A change
    // to the tables that moves a border has to change the cases here with it.
    const Case cases[] {
        { "core/theory/Chord.h",                         "core/model/Patterns.h",                     true,  false },
        { "core/theory/Chord.h",                         "../model/Patterns.h",                       true,  false },
        { "core/theory/RomanNumerals.cpp",               "core/theory/suggestions/SuggestionDriver.h", true,  false },
        { "core/theory/MusicTheory.h",                   "core/theory/pathways/PathwaySearch.h",      true,  true  },
        { "core/theory/suggestions/DeceptiveTab.cpp",    "PolychordTab.h",                            true,  true  },
        { "core/theory/suggestions/SuggestionDriver.cpp", "core/theory/pathways/OfferedChords.h",      true,  false },
        { "core/theory/pathways/ColourPivots.cpp",       "core/theory/suggestions/SuggestionDriver.h", true,  true  },
        { "core/voicing/ChordVoicing.cpp",               "core/model/Patterns.h",                     true,  false },
        { "core/model/AppStateEdits.cpp",                "core/voicing/VoiceLeading.h",               true,  true  },
        { "core/model/AppState.h",                       "core/playback/PlaybackEngine.h",            true,  false },
        { "core/model/AppState.cpp",                     "core/library/LibraryFile.h",                true,  false },
        { "core/model/AppStateTree.cpp",                 "../library/LibraryWriter.h",                true,  false },
        { "core/library/LibraryFile.cpp",                "core/model/ChordTree.h",                    true,  true  },
        { "core/library/AppStateLibrary.cpp",            "core/model/AppState.h",                     true,  true  },
        { "core/library/LibraryXml.cpp",                 "core/playback/PlaybackEngine.h",            true,  false },
        { "core/playback/PlaybackEngine.cpp",            "core/library/LibraryFile.h",                true,  false },
        { "core/midi/ProgressionMidiExport.cpp",         "core/library/LibraryXml.h",                 true,  false },
        { "core/midi/ChordDetection.cpp",                "core/model/AppState.h",                     false, true  },
        { "core/midi/ChordDetection.cpp",                "processor/OstinelAudioProcessor.h",         true,  false },
        { "core/playback/PlaybackEngine.cpp",            "core/midi/ChordDetection.h",                true,  false },
        { "ui/progression/logic/CardLayout.cpp",         "core/playback/PlaybackEngine.h",            true,  true  },
        { "ui/progression/logic/CardLayout.cpp",         "ui/library/logic/FolderRules.h",            true,  true  },
        { "ui/progression/logic/CardLayout.cpp",         "ui/look/Theme.h",                           true,  false },
        { "ui/progression/logic/CardLayout.cpp",         "../../look/Theme.h",                        true,  false },
        { "core/model/AppState.cpp",                     "ui/look/Theme.h",                           true,  false },
        { "platform/PlatformPaths.cpp",                  "core/theory/Notes.h",                       true,  false },
        { "core/model/AppState.cpp",                     "juce_gui_basics/juce_gui_basics.h",         false, false },
        { "core/midi/MidiInput.cpp",                     "juce_audio_devices/juce_audio_devices.h",   false, false },
        { "core/playback/PlaybackEngine.cpp",            "juce_audio_processors/juce_audio_processors.h", false, false },
        { "core/playback/PlaybackEngine.cpp",            "juce_dsp/juce_dsp.h",                       false, false },
        { "core/voicing/ChordVoicing.h",                 "juce_audio_basics/juce_audio_basics.h",     false, true  },
        { "platform/PlatformPaths.cpp",                  "juce_events/juce_events.h",                 false, false },
        { "core/model/AppState.cpp",                     "JuceHeader.h",                              true,  false },
        { "core/model/AppState.cpp",                     "vector",                                    false, true  },
        { "hosting/HostedInstrument.cpp",                "ui/look/Theme.h",                           true,  false },
        { "hosting/HostedInstrument.cpp",                "ui/hostedwindow/HostedPluginWindow.h",      true,  false },
        { "hosting/HostedInstrument.cpp",                "juce_gui_basics/juce_gui_basics.h",         false, false },
        { "hosting/HostedInstrument.h",                  "juce_audio_processors/juce_audio_processors.h", false, true  },
        { "hosting/InstrumentChooser.cpp",               "juce_gui_extra/juce_gui_extra.h",           false, false },
        { "hosting/InstrumentChooser.cpp",               "processor/OstinelAudioProcessor.h",         true,  false },
        { "hosting/InstrumentChooser.cpp",               "settings/AppSettings.h",                    true,  false },
        { "hosting/InstrumentChooser.cpp",               "scan/PluginScannerService.h",               true,  true  },
        { "scan/PluginScannerService.cpp",               "hosting/HostedInstrument.h",                true,  false },
        { "processor/ProcessorHosting.cpp",              "hosting/InstrumentChooser.h",               true,  true  },
        { "ui/editor/EditorCallbacks.cpp",               "hosting/InstrumentChooser.h",               true,  true  },
        { "ui/dialogs/Vst3ChooserContent.cpp",           "hosting/InstrumentChooser.h",               true,  false },
        { "ui/hostedwindow/HostedPluginWindow.cpp",      "hosting/HostedInstrument.h",                true,  false },
        { "processor/ProcessorState.cpp",                "juce_gui_extra/juce_gui_extra.h",           false, false },
        { "processor/OstinelAudioProcessor.h",           "juce_dsp/juce_dsp.h",                       false, true  },
        { "ui/hostedwindow/HostedPluginWindow.h",        "ui/look/Theme.h",                           true,  true  },
        { "ui/hostedwindow/HostedPluginWindow.h",        "juce_audio_processors/juce_audio_processors.h", false, true  },
        { "ui/hostedwindow/HostedPluginWindow.cpp",      "processor/OstinelAudioProcessor.h",         true,  false },
        { "ui/hostedwindow/HostedWindowTheme.cpp",       "ui/editor/OstinelAudioProcessorEditor.h",   true,  false },
        { "ui/editor/OstinelAudioProcessorEditor.h",     "ui/hostedwindow/HostedPluginWindow.h",      true,  true  },
        { "processor/ProcessorClick.cpp",                "core/playback/PlaybackEngine.h",            true,  true  },
        { "core/playback/PlaybackEngine.cpp",            "core/theory/suggestions/SuggestionDriver.h", true,  false },
        { "ui/look/logic/OverlayGeometry.cpp",           "ui/keychange/logic/KeyCircle.h",            true,  false },
        { "ui/keychange/logic/KeyChangePathways.cpp",    "ui/progression/logic/PathwayJobTypes.h",    true,  true  },
        { "ui/keychange/logic/KeyChangeModel.cpp",       "ui/keychange/KeyChangePopup.h",             true,  false },
        { "ui/look/logic/OverlayGeometry.cpp",           "juce_gui_basics/juce_gui_basics.h",         false, false },
        { "ui/suggestions/logic/ChordToneChoices.h",     "ui/look/logic/OverlayGeometry.h",           true,  true  },
        { "ui/suggestions/logic/ChordToneChoices.h",     "ui/editor/logic/EditorLayout.h",            true,  false },
        { "ui/suggestions/logic/ChordToneChoices.h",     "ui/toolbar/logic/ToolbarRules.h",           true,  true  },
        { "ui/editor/logic/MidiImport.h",                "ui/dialogs/logic/DetectChordsRules.h",      true,  true  },
        { "ui/toolbar/logic/ToolbarRules.cpp",           "ui/toolbar/ToolbarComponent.h",             true,  false },
        { "ui/look/CallOut.cpp",                         "ui/keychange/KeyChangePopup.h",             true,  false },
        { "ui/progression/ArrowConnector.cpp",           "ui/keychange/KeyChangeOpening.h",           true,  true  },
        { "ui/look/Theme.cpp",                           "ui/toolbar/ToolbarComponent.h",             true,  false },
        { "ui/look/Chips.cpp",                           "juce_gui_basics/juce_gui_basics.h",         false, true  },
        { "ui/dialogs/CreatePatternContent.cpp",         "ui/editor/logic/PatternIntroLayout.h",      true,  false },
        { "ui/picker/ChordPickerComponent.cpp",          "ui/editor/OstinelAudioProcessorEditor.h",   true,  false },
        { "ui/toolbar/ToolbarComponent.cpp",             "ui/editor/OstinelAudioProcessorEditor.h",   true,  false },
        { "ui/toolbar/ToolbarComponent.cpp",             "processor/OstinelAudioProcessor.h",         true,  false },
        { "ui/editor/EditorCallbacks.cpp",               "ui/toolbar/ToolbarComponent.h",             true,  true  },
        { "ui/library/SidebarRows.cpp",                  "ui/dialogs/SaveDialogContent.h",            true,  true  },
        { "ui/library/SidebarRows.cpp",                  "ui/library/logic/LibraryRows.h",            true,  true  },
        { "ui/library/logic/LibraryRows.cpp",            "ui/library/SidebarRows.h",                  true,  false },
        { "ui/progression/Card.cpp",                     "ui/look/Theme.h",                           true,  true  },
        { "ui/toolbar/ToolbarPopups.cpp",                "ui/keychange/KeyChangePopup.h",             true,  true  },
        { "ui/editor/TourController.cpp",                "processor/OstinelAudioProcessor.h",         true,  false },
        { "ui/editor/TourController.cpp",                "../../processor/OstinelAudioProcessor.h",   true,  false },
        { "ui/editor/TourController.cpp",                "processor/ProcessorForEditor.h",            true,  true  },
        { "ui/editor/OstinelAudioProcessorEditor.h",     "hosting/HostedInstrument.h",                true,  true  },
        { "processor/ProcessorState.cpp",                "OstinelAudioProcessor.h",                   true,  true  },
        { "app/PluginEntry.cpp",                         "processor/OstinelAudioProcessor.h",         true,  true  },
        { "app/PluginEntry.cpp",                         "ui/editor/OstinelAudioProcessorEditor.h",   true,  true  },
        { "ui/progression/Strip.cpp",                    "processor/OstinelAudioProcessor.h",         true,  false },
        { "ui/suggestions/SuggestionsComponent.cpp",     "settings/AppSettings.h",                    true,  false },
        { "ui/suggestions/SuggestionsComponent.cpp",     "ui/picker/ChordPickerComponent.h",          true,  true  },
        { "ui/suggestions/logic/SuggestionRowRules.cpp", "ui/suggestions/SuggestionItem.h",           true,  false },
        { "ui/editor/EditorCallbacks.cpp",               "settings/AppSettings.h",                    true,  true  },
        { "processor/ProcessorMessageThread.cpp",        "settings/AppSettings.h",                    true,  true  },
        { "scan/PluginScannerService.cpp",               "settings/AppSettings.h",                    true,  false },
        { "settings/ShownOnce.cpp",                      "core/library/LibraryFile.h",                true,  true  },
        { "settings/AppSettings.cpp",                    "processor/OstinelAudioProcessor.h",         true,  false },
        { "settings/SettingsSchema.cpp",                 "core/model/EditorLayoutBounds.h",           true,  true  },
        { "settings/AppSettings.cpp",                    "core/playback/HandOver.h",                  true,  false },
        { "settings/AppSettings.cpp",                    "app/QuitSignals.h",                         true,  false },
        { "processor/ProcessorState.cpp",                "app/SessionAutosave.h",                     true,  false },
        { "ui/editor/EditorCallbacks.cpp",               "app/SessionAutosave.h",                     true,  false },
        { "update/UpdateRequest.cpp",                    "ui/look/Theme.h",                           true,  false },
        { "update/UpdateRequest.cpp",                    "settings/AppSettings.h",                    true,  false },
        { "update/UpdateRequest.h",                      "update/logic/MakerSite.h",                  true,  true  },
        { "update/UpdateRequest.cpp",                    "juce_gui_basics/juce_gui_basics.h",         false, false },
        { "update/logic/UpdateRules.cpp",                "juce_events/juce_events.h",                 false, false },
        { "update/logic/UpdateRules.cpp",                "core/model/AppState.h",                     true,  false },
        { "ui/toolbar/logic/ToolbarMenus.cpp",           "update/logic/MakerSite.h",                  true,  true  },
        { "ui/toolbar/ToolbarMenu.cpp",                  "update/logic/MakerSite.h",                  true,  true  },
        { "ui/toolbar/logic/ToolbarMenus.cpp",           "update/UpdateRequest.h",                    true,  false },
        { "ui/library/SidebarRows.cpp",                  "update/UpdateCheckThreads.h",               true,  false },
        { "ui/editor/UpdateCheck.cpp",                   "update/UpdateRequest.h",                    true,  true  },
        { "processor/OstinelAudioProcessor.h",           "update/UpdateCheckThreads.h",               true,  true  },
        { "app/SessionAutosave.cpp",                     "processor/OstinelAudioProcessor.h",         true,  true  },
        { "app/StandaloneApp.cpp",                       "ui/editor/AudioMidiSettingsContent.h",      true,  true  },
        { "app/StandaloneApp.cpp",                       "juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h", false, true  },
        { "ui/dialogs/Vst3ChooserContent.cpp",           "scan/ScanProtocol.h",                       true,  false },
        { "scan/PluginScannerService.cpp",               "scan/ScanProtocol.h",                       true,  true  },
        { "scan/ScanProtocol.h",                         "scan/ScanCoordinator.h",                    true,  false },
        { "scan/ScanProtocol.h",                         "juce_events/juce_events.h",                 false, false },
        { "scan/ScanCoordinator.cpp",                    "processor/OstinelAudioProcessor.h",         true,  false },
        { "scan/ScanCoordinator.cpp",                    "synth/SynthPreset.h",                       true,  false },
        { "scan/OutOfProcessScanner.cpp",                "juce_gui_basics/juce_gui_basics.h",         false, false },
        { "scan/OutOfProcessScanner.cpp",                "juce_audio_processors/juce_audio_processors.h", false, true  },
        { "processor/OstinelAudioProcessor.h",           "scan/PluginScannerService.h",               true,  true  },
        { "scanworker/ScannerSubprocess.cpp",            "scan/ScanProtocol.h",                       true,  true  },
        { "scanworker/ScannerSubprocess.cpp",            "scan/ScanCoordinator.h",                    true,  false },
        { "scanworker/OstinelScanWorkerApp.cpp",         "ui/look/Theme.h",                           true,  false },
        { "scanworker/OstinelScanWorkerApp.cpp",         "core/model/AppState.h",                     true,  false },
        { "synth/BuiltInSynth.cpp",                      "processor/OstinelAudioProcessor.h",         true,  false },
        { "synth/BuiltInSynth.cpp",                      "core/model/TempoAndVelocityLimits.h",       true,  true  },
        { "synth/OutputStages.cpp",                      "juce_dsp/juce_dsp.h",                       false, true  },
        { "synth/OutputStages.cpp",                      "juce_gui_basics/juce_gui_basics.h",         false, false },
        { "processor/ProcessorAudioBlock.cpp",           "synth/SynthPreset.h",                       true,  true  },
        { "ui/toolbar/ToolbarMenu.cpp",                  "synth/SynthPreset.h",                       true,  false },
        { "ui/editor/EditorCallbacks.cpp",               "synth/SynthPreset.h",                       true,  true  },
        { "ui/progression/Strip.cpp",                    "synth/SynthPreset.h",                       true,  false },
    };

    for (const auto& c : cases)
    {
        const auto violation = layerViolation (c.file, resolveInclude (c.file, c.include, c.quoted, existsInTree));
        // Two truth values are compared, so a case fails when a forbidden include passes and also
        // when an allowed one is refused. In the second event the printed message tells which
        // layer or module was the reason.
        EXPECT_EQ (violation.empty(), c.allowed) << c.file << " #include " << c.include << ": " << violation;
    }
}

// Closes the gap that layerViolation leaves when it passes files without a layer or a rule. The
// first half looks for top folders that hold sources but stand in neither list, the second for
// files in the checked folders that fall through the tables.
TEST (IncludeLayers, EverySourceFileLiesInALayerWithARule)
{
    const fs::path root (OSTINEL_SOURCE_DIR);
    for (const auto& entry : fs::directory_iterator (root))
    {
        const auto name = entry.path().filename().string();
        // holdsSourceFiles comes last because it may walk a whole folder. Hidden folders and build
        // trees have dropped out by then, so their contents are never walked.
        if (! entry.is_directory() || name.front() == '.' || unlayeredFolders.count (name) > 0
            || fs::exists (entry.path() / "CMakeCache.txt") || ! holdsSourceFiles (entry.path()))
            continue;
        EXPECT_NE (std::find (checkedFolders.begin(), checkedFolders.end(), name), checkedFolders.end())
            << "the folder " << name << "/ is not checked: give it its layers and add it to checkedFolders";
    }

    const auto files = sourceFilesOfTree (root);
    ASSERT_FALSE (files.empty()) << "the tree was not found at " << root;
    for (const auto& file : files)
    {
        const auto layer = layerOf (file);
        // A file directly in core/, or in a new folder below it, ends up here: each core row names
        // a subfolder, so none fits and the layer is empty. The first test would pass such a file
        // unseen. The rule lookup for an empty name fails as well, so both messages appear.
        EXPECT_NE (layer, "") << file << " lies in no layer: give its folder a row";
        // With a layer present, this fails when its name has no equal in layerRules, for example
        // because the two tables spell it differently.
        EXPECT_NE (ruleFor (layer), nullptr) << file << " lies in layer \"" << layer << "\", which has no rule";
    }
}
