#pragma once

// A toolbar as the editor holds it: at the top of an editor, over a real processor whose
// parameters it drives, with the play hook doing what the editor's does. The editor stays
// off the desktop unless a test needs the keyboard focus (text fields) or the process in
// front (JUCE closes a popup menu of a process that is not): a window on the shared
// virtual display takes the focus from other tests' windows.

#include "SidebarTestSupport.h"
#include "UiTestSupport.h"

#include "processor/ProcessorTestSupport.h"
#include "synth/SynthPreset.h"
#include "ui/toolbar/ToolbarComponent.h"
#include "ui/editor/ToolbarParameters.h"
#include "ui/look/CallOut.h"

#include <memory>

namespace ostinel::testing
{

struct ToolbarOnScreen
{
    enum class Desktop { off, on };

    explicit ToolbarOnScreen (theme::Mode mode = theme::Mode::light, int width = 1280,
                              juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined,
                              Desktop desktop = Desktop::off)
        : rig (wrapper), editor (mode, width, 860)
    {
        toolbar = std::make_unique<ToolbarComponent> (state(), rig->getParameterTree(), toolbarParameterIds(), [this] { togglePlayback(); },
                                                       [this] (const juce::String& kind) { exportKinds.add (kind); });
        toolbar->builtInSoundNames = builtInSoundNames();
        toolbar->setBounds (0, 0, width, 52);
        editor.addAndMakeVisible (*toolbar);
        toolbar->applyTheme();
        rig->getEditorHooks().onPlayStateChanged = [this] (bool playing) { toolbar->setPlaying (playing); };
        rig->getEditorHooks().onHostTempoInForceChanged = [this] (std::optional<double> bpm) { toolbar->showHostTempo (bpm); };

        if (desktop == Desktop::on)
        {
            editor.addToDesktop (0);
            editor.setVisible (true);
            editor.toFront (true);
        }
        runPendingMessages (20);
    }

    ~ToolbarOnScreen()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runPendingMessages (20);
        rig->getEditorHooks().onPlayStateChanged = nullptr;
        rig->getEditorHooks().onHostTempoInForceChanged = nullptr;
        toolbar = nullptr;
        runPendingMessages (10);
    }

    // The play button's hook as the editor installs it.
    void togglePlayback()
    {
        auto& engine = rig->getPlayback();
        if (engine.isPlaying())
        {
            engine.stop();
            toolbar->setPlaying (false);
        }
        else
        {
            engine.setProgression (state().chords);
            toolbar->setPlaying (true);
        }
    }

    AppState& state() { return rig->getAppState(); }

    template <typename Type = juce::Component>
    Type& control (const char* id)
    {
        auto* found = toolbar->findControl<Type> (id);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no toolbar control ") + id);
        return *found;
    }

    // Clicks a button the way JUCE delivers a click, and lets the broadcasts arrive.
    void clickButton (const char* id)
    {
        control<juce::Button> (id).triggerClick();
        runPendingMessages (20);
    }

    // The call-out box open over the editor, or null.
    juce::CallOutBox* openCallOut()
    {
        for (int i = editor.getNumChildComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (editor.getChildComponent (i)))
                return box;
        return nullptr;
    }

    // The content a call-out shows inside its ScaledPopupWrapper, or null.
    juce::Component* openPopupContent()
    {
        if (auto* box = openCallOut())
            for (auto* child : box->getChildren())
                if (auto* wrapper = dynamic_cast<ScaledPopupWrapper*> (child))
                    return wrapper->getContent();
        return nullptr;
    }

    ProcessorRig rig;
    TestEditor editor;
    std::unique_ptr<ToolbarComponent> toolbar;
    juce::StringArray exportKinds;
};

// A menu's items drawn by the look-and-feel as its window lays them out (columns at the
// column breaks, the border around), without opening a window: an open menu window on the
// shared virtual display closes whenever another test's window takes the focus. Custom
// items draw themselves. highlighted: the index of an item drawn highlighted, or -1.
inline juce::Image drawMenu (const juce::PopupMenu& menu, juce::LookAndFeel& lookAndFeel, int highlighted = -1)
{
    struct Placed
    {
        const juce::PopupMenu::Item* item;
        int column, y, height;
    };

    std::vector<Placed> placed;
    std::vector<int> columnWidths { 0 };
    std::vector<int> columnHeights { 0 };

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int width = 0, height = 0;
        if (item.customComponent != nullptr)
        {
            item.customComponent->setLookAndFeel (&lookAndFeel);
            item.customComponent->getIdealSize (width, height);
        }
        else
        {
            lookAndFeel.getIdealPopupMenuItemSize (item.text, item.isSeparator, 0, width, height);
        }

        const int column = (int) columnWidths.size() - 1;
        placed.push_back ({ &item, column, columnHeights.back(), height });
        columnWidths.back() = juce::jmax (columnWidths.back(), width);
        columnHeights.back() += height;

        if (item.shouldBreakAfter)
        {
            columnWidths.push_back (0);
            columnHeights.push_back (0);
        }
    }

    const int border = lookAndFeel.getPopupMenuBorderSize();
    int totalWidth = 2 * border, totalHeight = 0;
    std::vector<int> columnX;
    for (size_t c = 0; c < columnWidths.size(); ++c)
    {
        columnX.push_back (totalWidth - border);
        totalWidth += columnWidths[c];
        totalHeight = juce::jmax (totalHeight, columnHeights[c]);
    }
    totalHeight += 2 * border;

    juce::Image image (juce::Image::ARGB, totalWidth, totalHeight, true);
    juce::Graphics g (image);
    lookAndFeel.drawPopupMenuBackground (g, totalWidth, totalHeight);

    for (size_t i = 0; i < placed.size(); ++i)
    {
        const auto& p = placed[i];
        const juce::Rectangle<int> area (border + columnX[(size_t) p.column], border + p.y,
                                         columnWidths[(size_t) p.column], p.height);
        const auto& item = *p.item;
        if (auto* custom = item.customComponent.get())
        {
            custom->setBounds (area.withZeroOrigin());
            custom->setHighlighted ((int) i == highlighted);
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (area.getPosition());
            custom->paintEntireComponent (g, false);
            custom->setLookAndFeel (nullptr);
            continue;
        }

        lookAndFeel.drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, (int) i == highlighted, item.isTicked,
                                       item.subMenu != nullptr, item.text, item.shortcutKeyDescription, item.image.get(),
                                       item.colour != juce::Colour() ? &item.colour : nullptr);
    }

    return image;
}

// The sub-menu of a menu's item with that text, or null.
inline const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return it.getItem().subMenu.get();
    return nullptr;
}

// Pictures side by side, top-aligned, on a background, for one PNG.
inline juce::Image sideBySide (const std::vector<juce::Image>& pictures, juce::Colour background)
{
    int width = 8, height = 0;
    for (const auto& picture : pictures)
    {
        width += picture.getWidth() + 8;
        height = juce::jmax (height, picture.getHeight());
    }

    juce::Image image (juce::Image::ARGB, width, height + 16, true);
    juce::Graphics g (image);
    g.fillAll (background);
    int x = 8;
    for (const auto& picture : pictures)
    {
        g.drawImageAt (picture, x, 8);
        x += picture.getWidth() + 8;
    }
    return image;
}

// Counts the model's broadcasts.
struct BroadcastCounter : juce::ChangeListener
{
    explicit BroadcastCounter (AppState& observed) : state (observed) { state.addChangeListener (this); }
    ~BroadcastCounter() override { state.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    AppState& state;
    int count = 0;
};

} // namespace ostinel::testing
