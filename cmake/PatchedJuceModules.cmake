# JUCE's VST3 wrapper and its AudioProcessorValueTreeState, compiled from patched copies
# of Debian's modules: each patch in cmake/juce-patches/ says why. At every configure the
# files each patch mends are copied from ${JUCE_MODULES_DIR} into a staging folder and
# patched there; the result replaces the build tree's copy only where it differs, so an
# unchanged patch rebuilds nothing. A JUCE whose lines a patch does not meet stops the
# configure.
find_program(OSTINEL_PATCH_PROGRAM patch)
if(NOT OSTINEL_PATCH_PROGRAM)
    message(FATAL_ERROR "The program 'patch' (Debian package patch) is needed to mend JUCE's VST3 wrapper "
                        "and its AudioProcessorValueTreeState; "
                        "scripts/install-deps.sh installs it.")
endif()

# In this order: each applies to the copy as the one before left it.
set(OSTINEL_VST3_WRAPPER_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce-7.0.5-vst3-state-bounds.patch
    ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce-7.0.5-vst3-choice-lists.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${OSTINEL_VST3_WRAPPER_PATCHES})

set(debian_client ${JUCE_MODULES_DIR}/juce_audio_plugin_client)
set(staging ${CMAKE_BINARY_DIR}/juce-patched-staging)
set(patched ${CMAKE_BINARY_DIR}/juce-patched)

# Applies the patches, in order, to the files copied into ${staging}, then puts the result
# in ${patched} where it differs (an unchanged patch rebuilds nothing) and empties the staging.
function(ostinel_apply_juce_patches debian_dir)
    foreach(juce_patch IN LISTS ARGN)
        execute_process(
            COMMAND ${OSTINEL_PATCH_PROGRAM} -p1 --batch --silent --no-backup-if-mismatch -i ${juce_patch}
            WORKING_DIRECTORY ${staging}
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "${juce_patch} does not apply to ${debian_dir}:\n${patch_output}")
        endif()
    endforeach()

    file(GLOB_RECURSE staged_files RELATIVE ${staging} ${staging}/*)
    foreach(file IN LISTS staged_files)
        configure_file(${staging}/${file} ${patched}/${file} COPYONLY)
    endforeach()
    file(REMOVE_RECURSE ${staging})
endfunction()

# Puts the patched copy ${patched_source} in the place of Debian's ${debian_source} among the
# sources of JUCE's INTERFACE library ${target}, and lets a quoted include that is not found
# beside the copy be looked for in ${debian_include_dir}: the files the copy includes by a
# relative path are Debian's own.
function(ostinel_use_patched_source target debian_source patched_source debian_include_dir)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources ${debian_source} source_index)
    if(source_index EQUAL -1)
        message(FATAL_ERROR "${debian_source} is not among the sources of JUCE's ${target}: ${sources}")
    endif()
    list(REMOVE_AT sources ${source_index})
    list(INSERT sources ${source_index} ${patched_source})
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
    target_compile_options(${target} INTERFACE "SHELL:-iquote ${debian_include_dir}")
endfunction()

file(REMOVE_RECURSE ${staging})
file(COPY ${debian_client}/juce_audio_plugin_client_VST3.cpp ${debian_client}/VST3
     DESTINATION ${staging}/juce_audio_plugin_client)

ostinel_apply_juce_patches(${debian_client} ${OSTINEL_VST3_WRAPPER_PATCHES})

# JUCE's VST3 format target is an INTERFACE library whose sources (one file per format,
# each compiled only for its own) go into the plug-in; its VST3 file now comes from the
# patched copy. The wrapper includes the module's utility headers by relative path
# ("../utility/…"). They must be Debian's own files, which the module header includes too
# (a copy would define everything twice), so a quoted include not found beside the copy is
# looked for from Debian's VST3 folder.
ostinel_use_patched_source(juce_audio_plugin_client_VST3
    ${debian_client}/juce_audio_plugin_client_VST3.cpp
    ${patched}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    ${debian_client}/VST3)

# The AudioProcessorValueTreeState the same way: the module's one source file and the file
# it includes that the patch mends are copied and patched; every other file the copy
# includes by a quoted relative path is Debian's own, found from the module's folder.
set(OSTINEL_PROCESSORS_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce-7.0.5-apvts-timer-after-parameters.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${OSTINEL_PROCESSORS_PATCHES})

set(debian_processors ${JUCE_MODULES_DIR}/juce_audio_processors)
file(COPY ${debian_processors}/juce_audio_processors.cpp
     DESTINATION ${staging}/juce_audio_processors)
file(COPY ${debian_processors}/utilities/juce_AudioProcessorValueTreeState.cpp
     DESTINATION ${staging}/juce_audio_processors/utilities)

ostinel_apply_juce_patches(${debian_processors} ${OSTINEL_PROCESSORS_PATCHES})

ostinel_use_patched_source(juce_audio_processors
    ${debian_processors}/juce_audio_processors.cpp
    ${patched}/juce_audio_processors/juce_audio_processors.cpp
    ${debian_processors})
