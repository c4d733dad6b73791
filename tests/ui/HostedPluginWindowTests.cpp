/*
 * Tests the window that shows a hosted instrument's editor: when it opens and closes, how its
 * title bar is drawn, and when it floats over other windows. The instrument is asked to show its
 * editor, and the window then belongs to our open plug-in editor, so the tests watch it through
 * getHostedWindow and through the desktop's component list. The floating rule is tested first as a
 * plain function and then against a real X display, where FakeWindowManager sets the properties
 * that a window manager would set. Those property changes must have reached the server before the
 * window is told to update.
 */
#include "EditorTestSupport.h"
#include "../processor/HostingTestSupport.h"

#include "ui/hostedwindow/HostedPluginWindow.h"
#include "ui/look/Theme.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <dlfcn.h>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using HostedPluginWindowTest = EditorTest;

// The hosted instruments' windows on the desktop, whoever opened them.
int hostedWindowsOnDesktop()
{
    // JUCE's desktop list holds this process's own top-level components, so windows of other
    // programs never enter the count.
    auto& desktop = juce::Desktop::getInstance();
    int count = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<HostedPluginWindow*> (desktop.getComponent (i)) != nullptr)
            ++count;
    return count;
}

TEST (HostedPluginWindowRule, TheWindowFloatsWhileNothingOrThisProcessIsInFrontAndStaysAsItIsWhileMinimised)
{
    using F = ForegroundOwner;
    struct Case
    {
        ForegroundOwner foreground;
        bool onTop, minimised;
        // Empty means that the window stays as it is, true that it starts to float and false that
        // it drops behind.
        std::optional<bool> change;
    };

    // Minimising blocks only the change to floating: with another process in front a floating
    // window is still dropped, while with this process in front a minimised one gets no change.
    const Case cases[] = {
        { F::thisProcess,  false, false, true },
        { F::none,         false, false, true },
        { F::otherProcess, true,  false, false },
        { F::otherProcess, true,  true,  false },          // dropping behind is fine while minimised
        { F::thisProcess,  true,  false, std::nullopt },
        { F::otherProcess, false, false, std::nullopt },
        { F::thisProcess,  false, true,  std::nullopt },   // would float, but is minimised
    };

    for (const auto& c : cases)
        EXPECT_EQ (topmostChange (c.foreground, c.onTop, c.minimised), c.change)
            << (int) c.foreground << " " << c.onTop << " " << c.minimised;
}

TEST_F (HostedPluginWindowTest, TheEditorOpensInAWindowOfOursClosesByItsButtonAndNeverOutlivesItsInstrument)
{
    const auto fixture = describePlugin();
    writeKnownPlugins ({ fixture });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    auto& hosted = rig->getHostedInstrument();
    // The instrument has to be loaded before a window is requested; otherwise the zero count below
    // would only show that there was nothing to open.
    ASSERT_TRUE (chooseAndWait (*rig));
    hosted.showEditorWindow();
    EXPECT_EQ (hostedWindowsOnDesktop(), 0) << "no editor of ours is open, so neither the load nor a request opened a window";

    auto ours = openEditor (*rig);
    EXPECT_EQ (ours->getHostedWindow(), nullptr);
    hosted.showEditorWindow();
    // This raw pointer is valid only until the window closes, so nothing reads through it after
    // the pending messages have run.
    auto* window = ours->getHostedWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (hostedWindowsOnDesktop(), 1);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "FixtureSynth");
    EXPECT_EQ (window->getTitleBarHeight(), 28);
    EXPECT_TRUE (window->isKeptOnTop()) << "the plug-in form floats over the host";

    // A SafePointer turns null when its component is deleted. It is how this test sees that the
    // plug-in's editor is really gone and not merely hidden.
    juce::Component::SafePointer<juce::Component> editor (window->getContentComponent());
    auto* pluginEditor = dynamic_cast<juce::AudioProcessorEditor*> (editor.getComponent());
    ASSERT_NE (pluginEditor, nullptr);
    EXPECT_EQ (window->isResizable(), pluginEditor->isResizable()) << "resizable exactly when the editor is";

    // The glyph buttons: 14 px, the close button 26 px and the minimise button 50 px
    // before the bar's right end.
    const auto bar = window->getTitleBarArea();
    ASSERT_NE (window->getCloseButton(), nullptr);
    ASSERT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    // Counted from the bar's right end, the close button covers 26 to 12 px and the minimise
    // button 50 to 36 px, which leaves 10 px between them. The 7 px offset centres a 14 px button
    // in the 28 px bar.
    EXPECT_EQ (window->getCloseButton()->getBounds(), juce::Rectangle<int> (bar.getRight() - 26, bar.getY() + 7, 14, 14));
    EXPECT_EQ (window->getMinimiseButton()->getBounds(), juce::Rectangle<int> (bar.getRight() - 50, bar.getY() + 7, 14, 14));
    EXPECT_EQ (window->getCloseButton()->getName(), "titlebar");

    hosted.showEditorWindow();
    EXPECT_EQ (ours->getHostedWindow(), window) << "a second request brings the same window forward";

    window->closeButtonPressed();
    EXPECT_EQ (ours->getHostedWindow(), window) << "closed by a message, not inside the button's click";
    // Deletion waits for the message loop, because deleting the window inside the click would
    // destroy the button whose handler is still running.
    runPendingMessages (100);
    EXPECT_EQ (ours->getHostedWindow(), nullptr);
    EXPECT_TRUE (hosted.ready.load()) << "the instrument stays loaded";
    EXPECT_EQ (editor.getComponent(), nullptr);

    // A new window each time; an install or an unload deletes it before the instance.
    hosted.showEditorWindow();
    ASSERT_NE (ours->getHostedWindow(), nullptr);
    editor = ours->getHostedWindow()->getContentComponent();
    // Loading over a loaded instrument replaces the instance. An editor that outlived its
    // processor would be left with a dangling reference, so the window must go first.
    hosted.load (fixture, ProcessorRig::sampleRate, ProcessorRig::blockSize);
    ASSERT_TRUE (waitForLoad (*rig));
    EXPECT_EQ (ours->getHostedWindow(), nullptr);
    EXPECT_EQ (editor.getComponent(), nullptr);

    hosted.showEditorWindow();
    ASSERT_NE (ours->getHostedWindow(), nullptr);
    hosted.unload();
    // No messages are run after unload, so the window has to be gone by the time the call returns.
    EXPECT_EQ (ours->getHostedWindow(), nullptr);
    hosted.showEditorWindow();
    EXPECT_EQ (ours->getHostedWindow(), nullptr) << "nothing to show without an instance";

    // The window goes with the editor that owns it; the instrument stays.
    ASSERT_TRUE (chooseAndWait (*rig));
    hosted.showEditorWindow();
    ASSERT_NE (ours->getHostedWindow(), nullptr);
    editor = ours->getHostedWindow()->getContentComponent();
    // Destroying our editor takes the window and the plug-in's editor with it at once, again
    // without running messages.
    ours.reset();
    EXPECT_EQ (hostedWindowsOnDesktop(), 0);
    EXPECT_EQ (editor.getComponent(), nullptr);
    EXPECT_TRUE (hosted.ready.load());
    hosted.showEditorWindow();
    EXPECT_EQ (hostedWindowsOnDesktop(), 0) << "no editor, no window";

    writeKnownPlugins ({ fixture });
    ProcessorRig standalone (juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_TRUE (chooseAndWait (*standalone));
    auto standaloneEditor = openEditor (*standalone);
    standalone->getHostedInstrument().showEditorWindow();
    ASSERT_NE (standaloneEditor->getHostedWindow(), nullptr);
    // The standalone form has no host window to stay above, so both the window's own state and
    // JUCE's always-on-top flag must be off.
    EXPECT_FALSE (standaloneEditor->getHostedWindow()->isKeptOnTop());
    EXPECT_FALSE (standaloneEditor->getHostedWindow()->isAlwaysOnTop());
}

TEST_F (HostedPluginWindowTest, TheTitleBarFollowsTheThemeOfTheProcessorsEditor)
{
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_TRUE (chooseAndWait (*rig));

    std::unique_ptr<juce::AudioProcessorEditor> editor (rig->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // Declared after the editor and therefore destroyed before it, which is why the editor has to
    // let go of it at the end of the test.
    OstinelLookAndFeel look;
    editor->setLookAndFeel (&look);

    rig->getHostedInstrument().showEditorWindow();
    auto* window = dynamic_cast<OstinelAudioProcessorEditor&> (*editor).getHostedWindow();
    ASSERT_NE (window, nullptr);
    // A title longer than the bar makes the text run up to its limit, so the right-hand pixel
    // check below can catch an overrun.
    window->setName ("FixtureSynth, with a name far too long for the title bar of its window");

    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        // The mode changes while the window is open, so the title bar has to pick up the new theme
        // without being created again.
        look.setMode (mode);
        const auto bar = window->getTitleBarArea();
        // The area starts at the window's own corner and reaches the bar's far corner, so the
        // bar's coordinates can be used directly in the image. A bar at (1, 1) of 300 by 28 gives
        // a picture of 301 by 29.
        const auto image = window->createComponentSnapshot (bar.withX (0).withY (0).withWidth (bar.getRight()).withHeight (bar.getBottom()));
        expectPicture (image, juce::String ("hosted-window-title-") + (theme::isDark (mode) ? "dark" : "light") + ".png");

        EXPECT_TRUE (coloursNear (image.getPixelAt (bar.getX() + 4, bar.getY() + 3), theme::colour (theme::PaletteColour::titleBand, mode)));
        // 60 px before the end lies between the title's limit at 78 px and the minimise button at
        // 50 px, so only the band's colour may show there.
        EXPECT_TRUE (coloursNear (image.getPixelAt (bar.getRight() - 60, bar.getCentreY()), theme::colour (theme::PaletteColour::titleBand, mode)))
            << "the title ends 78 px before the bar's end";
    }

    // The window is closed before the look is detached, while the theme it draws with is still in
    // place.
    rig->getHostedInstrument().closeEditorWindow();
    editor->setLookAndFeel (nullptr);
}

// The X server's side, on the test's virtual display: the test plays the window manager
// and says which window is in front.
class FakeWindowManager
{
public:
    FakeWindowManager()
    {
        // The library is loaded at run time and its functions are looked up by name, so the
        // headers supply only types and the test needs no link to libxcb.
        library = dlopen ("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        connect = (decltype (connect)) dlsym (library, "xcb_connect");
        disconnect = (decltype (disconnect)) dlsym (library, "xcb_disconnect");
        internAtom = (decltype (internAtom)) dlsym (library, "xcb_intern_atom");
        internAtomReply = (decltype (internAtomReply)) dlsym (library, "xcb_intern_atom_reply");
        changeProperty = (decltype (changeProperty)) dlsym (library, "xcb_change_property");
        deleteProperty = (decltype (deleteProperty)) dlsym (library, "xcb_delete_property");
        getSetup = (decltype (getSetup)) dlsym (library, "xcb_get_setup");
        rootsIterator = (decltype (rootsIterator)) dlsym (library, "xcb_setup_roots_iterator");
        generateId = (decltype (generateId)) dlsym (library, "xcb_generate_id");
        createWindow = (decltype (createWindow)) dlsym (library, "xcb_create_window");
        destroyWindow = (decltype (destroyWindow)) dlsym (library, "xcb_destroy_window");
        getInputFocus = (decltype (getInputFocus)) dlsym (library, "xcb_get_input_focus");
        getInputFocusReply = (decltype (getInputFocusReply)) dlsym (library, "xcb_get_input_focus_reply");

        int screen = 0;
        // A null name makes xcb take the display from the DISPLAY environment variable.
        x = connect (nullptr, &screen);
        root = rootsIterator (getSetup (x)).data->root;
        // By the window manager convention, the root window's _NET_ACTIVE_WINDOW names the window
        // in front, and _NET_WM_PID on a window names the process that owns it.
        activeWindow = atom ("_NET_ACTIVE_WINDOW");
        pid = atom ("_NET_WM_PID");
    }

    ~FakeWindowManager()
    {
        for (auto window : made)
            destroyWindow (x, window);
        // The property lives on the shared root window and would outlast this connection, so it is
        // removed to keep a later test from seeing a stale window in front.
        deleteProperty (x, root, activeWindow);
        sync();
        disconnect (x);
        // Unloading comes last, because the function pointers used above point into the library.
        dlclose (library);
    }

    // A window of another program; with a process id when given one.
    xcb_window_t otherProgramsWindow (std::optional<uint32_t> processId)
    {
        // The id is chosen on the client's side, so it can be used in further requests without
        // waiting for a reply. The window is never mapped; its existence and its properties are
        // enough here.
        const auto window = generateId (x);
        createWindow (x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
        // Without a process id the property is left out altogether, which is a different case from
        // a window that names another process.
        if (processId)
            changeProperty (x, XCB_PROP_MODE_REPLACE, window, pid, XCB_ATOM_CARDINAL, 32, 1, &*processId);
        made.push_back (window);
        sync();
        return window;
    }

    void setActive (xcb_window_t window)
    {
        changeProperty (x, XCB_PROP_MODE_REPLACE, root, activeWindow, XCB_ATOM_WINDOW, 32, 1, &window);
        sync();
    }

    void clearActive()
    {
        // With no such property on the root, no window counts as being in front.
        deleteProperty (x, root, activeWindow);
        sync();
    }

private:
    xcb_atom_t atom (const char* name)
    {
        // Passing 0 creates the atom if the server doesn't know it yet. The reply is allocated by
        // xcb and has to be freed by the caller.
        auto* reply = internAtomReply (x, internAtom (x, 0, (uint16_t) std::strlen (name), name), nullptr);
        const auto result = reply->atom;
        std::free (reply);
        return result;
    }

    // Waits until the server has handled the earlier requests. xcb buffers requests and the server
    // answers a connection in order, so a reply to this harmless question proves that those before
    // it are done. Without the wait, the window could read an old property over its own
    // connection.
    void sync()
    {
        std::free (getInputFocusReply (x, getInputFocus (x), nullptr));
    }

    void* library = nullptr;
    // decltype only takes the function's type and doesn't use the function itself, so these
    // members create no link dependency.
    decltype (&::xcb_connect) connect = nullptr;
    decltype (&::xcb_disconnect) disconnect = nullptr;
    decltype (&::xcb_intern_atom) internAtom = nullptr;
    decltype (&::xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype (&::xcb_change_property) changeProperty = nullptr;
    decltype (&::xcb_delete_property) deleteProperty = nullptr;
    decltype (&::xcb_get_setup) getSetup = nullptr;
    decltype (&::xcb_setup_roots_iterator) rootsIterator = nullptr;
    decltype (&::xcb_generate_id) generateId = nullptr;
    decltype (&::xcb_create_window) createWindow = nullptr;
    decltype (&::xcb_destroy_window) destroyWindow = nullptr;
    decltype (&::xcb_get_input_focus) getInputFocus = nullptr;
    decltype (&::xcb_get_input_focus_reply) getInputFocusReply = nullptr;
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = 0, pid = 0;
    std::vector<xcb_window_t> made;
};

TEST_F (HostedPluginWindowTest, InThePluginFormTheWindowFloatsOnlyWhileAWindowOfThisProcessIsInFront)
{
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_TRUE (chooseAndWait (*rig));
    auto editor = openEditor (*rig);
    rig->getHostedInstrument().showEditorWindow();
    auto* window = editor->getHostedWindow();
    ASSERT_NE (window, nullptr);
    const auto nativeWindow = window->getPeer()->getNativeHandle();

    FakeWindowManager desktop;
    // JUCE hands out the X window id as a pointer; it goes through a pointer-sized integer before
    // being narrowed to the 32-bit id.
    const auto ours = (xcb_window_t) (juce::pointer_sized_uint) nativeWindow;
    // Any number other than our own process id will do here, and the next one up is certain to
    // differ.
    const auto otherWithPid = desktop.otherProgramsWindow ((uint32_t) getpid() + 1);
    const auto otherWithoutPid = desktop.otherProgramsWindow (std::nullopt);

    struct Step
    {
        // Empty stands for no active window at all, which is set up by removing the property.
        std::optional<xcb_window_t> active;
        bool floats;
        const char* why;
    };

    // The expected states alternate, so from the second step on a window that simply kept its last
    // state would fail.
    const Step steps[] = {
        { otherWithPid, false, "another program is in front" },
        { ours, true, "this process is in front" },
        { otherWithoutPid, false, "a window that names no process is another program's" },
        { std::nullopt, true, "nothing is in front" },
    };

    for (const auto& step : steps)
    {
        if (step.active)
            desktop.setActive (*step.active);
        else
            desktop.clearActive();

        // Called directly, so the result can be checked at once without waiting for the window to
        // notice the change by itself.
        window->updateTopmost();
        EXPECT_EQ (window->isKeptOnTop(), step.floats) << step.why;
    }

    // JUCE can create a new native window when the always-on-top flag changes, and that would tear
    // an embedded plug-in editor from its parent. An unchanged handle shows that this didn't
    // happen.
    EXPECT_EQ (window->getPeer()->getNativeHandle(), nativeWindow) << "the native window is never replaced";
}

} // namespace
