# Configuration shared by every translation unit that sees a JUCE header, so that
# our objects and JUCE's own agree on every definition that changes a class layout.
# JUCE_USE_CURL changes none (only juce_core.cpp's web stream), so it is 0 unless the
# target that compiles juce_core sets OSTINEL_USE_CURL: on Linux, JUCE's web streams
# speak HTTPS only through libcurl, and only the product needs HTTPS.
add_library(ostinel_juce_config INTERFACE)
_juce_add_standard_defs(ostinel_juce_config)
target_compile_definitions(ostinel_juce_config INTERFACE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=$<BOOL:$<TARGET_PROPERTY:OSTINEL_USE_CURL>>
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# Include paths of JUCE modules without their sources: JUCE's module targets are
# INTERFACE libraries whose .cpp files would otherwise compile into every target.
function(ostinel_use_juce_headers target)
    foreach(module IN LISTS ARGN)
        target_include_directories(${target} PUBLIC
            $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PUBLIC
            $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
endfunction()

# A static library holding one compiled copy of the given JUCE modules.
function(ostinel_add_juce_static target)
    add_library(${target} STATIC)
    set(modules)
    foreach(module IN LISTS ARGN)
        list(APPEND modules juce::${module})
    endforeach()
    target_link_libraries(${target}
        PRIVATE ${modules}
        PUBLIC ostinel_juce_config juce::juce_recommended_config_flags)
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# Our own files only: JUCE's module sources, compiled into several of our targets, and
# the VST3 SDK's are not ours to mend.
set(OSTINEL_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
if(OSTINEL_WARNINGS_AS_ERRORS)
    list(APPEND OSTINEL_WARNING_FLAGS -Werror)
endif()

# Every source of the target is ours.
function(ostinel_warnings target)
    target_compile_options(${target} PRIVATE ${OSTINEL_WARNING_FLAGS})
endfunction()

# For targets that also compile JUCE's or the SDK's sources: only the files named get
# the flags (source properties hold in the directory that calls this).
function(ostinel_source_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${OSTINEL_WARNING_FLAGS}")
endfunction()
