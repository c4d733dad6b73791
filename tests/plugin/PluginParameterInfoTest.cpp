// What a DAW learns of the parameters: the ParameterInfo the bundle's own edit
// controller reports, read through IEditController as a host reads it.

#include "PluginHostSupport.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>

namespace
{
using namespace ostinel::testing;
using namespace Steinberg;

// A second edit controller of the bundle's, made from its factory and connected to the
// instance's component, as a host that asks the controller itself does.
struct EditControllerOf
{
    explicit EditControllerOf (juce::AudioPluginInstance& instance)
    {
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                component = static_cast<Vst::IComponent*> (client.getIComponentPtr());
            }
            Vst::IComponent* component = nullptr;
        } visitor;
        instance.getExtensions (visitor);
        if (visitor.component == nullptr)
            return;

        TUID controllerClass {};
        if (visitor.component->getControllerClassId (controllerClass) != kResultOk)
            return;

        const auto library = juce::File (OSTINEL_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Ostinel.so");
        module = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
        if (module == nullptr)
            return;
        using GetFactory = IPluginFactory* (PLUGIN_API*) ();
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (module, "GetPluginFactory"));
        if (getFactory == nullptr)
            return;

        auto* factory = getFactory();
        void* made = nullptr;
        if (factory == nullptr || factory->createInstance (controllerClass, Vst::IEditController::iid, &made) != kResultOk)
            return;
        factory->release();
        controller = static_cast<Vst::IEditController*> (made);
        controller->initialize (nullptr);

        visitor.component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
        if (componentPoint != nullptr && controllerPoint != nullptr)
            controllerPoint->connect (componentPoint);
    }

    ~EditControllerOf()
    {
        if (controllerPoint != nullptr && componentPoint != nullptr)
            controllerPoint->disconnect (componentPoint);
        for (FUnknown* held : { (FUnknown*) controllerPoint, (FUnknown*) componentPoint })
            if (held != nullptr)
                held->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (module != nullptr)
            dlclose (module);
    }

    // The info of the parameter with this title; id 0xffffffff when there is none.
    Vst::ParameterInfo info (const juce::String& title) const
    {
        Vst::ParameterInfo found {};
        found.id = 0xffffffff;
        for (int32 i = 0; controller != nullptr && i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo candidate {};
            if (controller->getParameterInfo (i, candidate) == kResultOk
                && juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) candidate.title)) == title)
                found = candidate;
        }
        return found;
    }

    void* module = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};

// Output is a list of its three choices and Tempo moves in 200 steps of one beat a
// minute from 40 to 240, so a host draws a menu and a stepped control; their ids and
// defaults are what projects saved before know, and Sync to host stays a switch.
TEST_F (OstinelVst3, TheHostSeesOutputAsAListOfThreeAndTempoInWholeBeatsAMinute)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    const EditControllerOf edit (*instance);
    ASSERT_NE (edit.controller, nullptr);

    struct Case
    {
        const char* title;
        Vst::ParamID id;
        int32 stepCount;
        bool isList;
        double defaultNormalized;
    };

    const Case cases[] = {
        { "Tempo", 110245659, 200, false, (96.0 - 40.0) / 200.0 },
        { "Output", 873422404, 2, true, 1.0 },
        { "Sync to host", 1846898787, 1, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto info = edit.info (c.title);
        ASSERT_NE (info.id, 0xffffffffu) << "no such parameter";
        EXPECT_EQ (info.id, c.id) << "the id projects saved before know";
        EXPECT_EQ (info.stepCount, c.stepCount);
        EXPECT_EQ ((info.flags & Vst::ParameterInfo::kIsList) != 0, c.isList);
        EXPECT_NE (info.flags & Vst::ParameterInfo::kCanAutomate, 0);
        EXPECT_NEAR (info.defaultNormalizedValue, c.defaultNormalized, 1.0e-6);
    }

    // A step of Tempo is one beat a minute, shown as the host's text for it.
    Vst::String128 text {};
    ASSERT_EQ (edit.controller->getParamStringByValue (edit.info ("Tempo").id, 57.0 / 200.0, text), kResultOk);
    EXPECT_TRUE (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) text)).startsWith ("97"));
    ASSERT_EQ (edit.controller->getParamStringByValue (edit.info ("Output").id, 0.5, text), kResultOk);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) text)), "Audio only");
}

} // namespace
