# JUCE's VST3 wrapper and AudioProcessorValueTreeState come from patched copies of their
# modules (cmake/PatchedJuceModules.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/PatchedJuceModules.cmake)

# The product: one processor, built as the standalone app and the VST3 module.
# juce_add_plugin makes the shared-code static library `Ostinel` and the format
# targets `Ostinel_Standalone` and `Ostinel_VST3` that link it.
juce_add_plugin(Ostinel
    PRODUCT_NAME "Ostinel"
    COMPANY_NAME "Veltrane"
    BUNDLE_ID "com.veltrane.ostinel"
    VERSION 1.3.0
    FORMATS Standalone VST3
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    VST3_CATEGORIES Instrument Synth
    # The update check's HTTPS request: on Linux JUCE's web streams need libcurl for it.
    NEEDS_CURL TRUE
    PLUGIN_MANUFACTURER_CODE Vltr
    PLUGIN_CODE Ostn
    COPY_PLUGIN_AFTER_BUILD FALSE)

# The product's own folders and the views. ui/*/logic/ and update/logic/ are not taken
# here: they are engine code and already inside the ostinel_core objects.
file(GLOB OSTINEL_PRODUCT_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/processor/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/synth/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/scan/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/settings/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/update/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
file(GLOB_RECURSE OSTINEL_UI_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
list(FILTER OSTINEL_UI_SOURCES EXCLUDE REGEX "/ui/[^/]+/logic/")

# The engine objects are compiled once (ostinel_core) and only linked in here.
# The JUCE modules below compile into this target alone; ostinel_engine and its
# headless JUCE copy must never be linked into the product.
target_sources(Ostinel PRIVATE
    ${OSTINEL_PRODUCT_SOURCES}
    ${OSTINEL_UI_SOURCES}
    $<TARGET_OBJECTS:ostinel_core>)
target_include_directories(Ostinel PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# Our warnings on our own files only; JUCE's module sources compile in this target too.
ostinel_source_warnings(${OSTINEL_PRODUCT_SOURCES} ${OSTINEL_UI_SOURCES})

# juce_core compiles here with JUCE_USE_CURL=1 (cmake/OstinelTargets.cmake).
set_target_properties(Ostinel PROPERTIES OSTINEL_USE_CURL ON)

target_compile_definitions(Ostinel PUBLIC
    JUCE_PLUGINHOST_VST3=1
    # The standalone program is ours (app/StandaloneApp.cpp), for its settings file.
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# The twelve JUCE modules of the product; tests that link `Ostinel` take their headers.
set(OSTINEL_PRODUCT_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors juce_audio_utils
    juce_dsp)
list(TRANSFORM OSTINEL_PRODUCT_JUCE_MODULES PREPEND "juce::" OUTPUT_VARIABLE OSTINEL_PRODUCT_JUCE_TARGETS)

target_link_libraries(Ostinel
    PRIVATE
        ${OSTINEL_PRODUCT_JUCE_TARGETS}
    PUBLIC
        ostinel_juce_config
        juce::juce_recommended_config_flags)

# Embedded fonts, icons, illustrations, the about panel's logo and font acknowledgements, compiled into the
# product and found by their file names (ui/look/EmbeddedResources.h).
# resources/fonts/ibm-plex/IBMPlexMono-*.ttf are only the sources of Ostinel Mono
# (scripts/make-ostinel-mono.py) and are not embedded.
juce_add_binary_data(OstinelResources
    HEADER_NAME OstinelBinaryData.h
    NAMESPACE OstinelBinaryData
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/instrument-serif/InstrumentSerif-Italic.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/geist/Geist-Regular.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/geist/Geist-Medium.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/jetbrains-mono/JetBrainsMono-Regular.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/jetbrains-mono/JetBrainsMono-Medium.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/space-grotesk/SpaceGrotesk-Medium.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/ibm-plex/IBMPlexSans-Regular.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/ibm-plex/IBMPlexSans-Medium.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/ostinel-mono/OstinelMono-Regular.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/ostinel-mono/OstinelMono-Medium.ttf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/bravura/Bravura.otf
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/play.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/precision-capture.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-whole.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-half-dotted.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-half.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-quarter-dotted.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-quarter.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-eighth.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/trash.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-whole-dotted.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/note-double-whole.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/cycle.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/treble-clef.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/guitar.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/cog.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/hand.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/notes.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/anchor.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/save.png
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/illustrations/pattern-intro-dark.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/illustrations/pattern-intro-light.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/toolbar-capture.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/toolbar-pattern.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/toolbar-keyboard.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/toolbar-sync.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/toolbar-volume.svg
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/images/ostinel-logo.png
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/text/acknowledgements.txt)
set_target_properties(OstinelResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Ostinel PRIVATE OstinelResources)
