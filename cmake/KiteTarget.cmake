option(KITE_WERROR "Treat the warnings of our own code as errors (the CI presets turn it on)" OFF)

# Warnings for our own code; third-party headers come in as system includes. The set is one the
# whole tree builds clean under with both compilers the presets use (g++ and clang++).
function(kite_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wpedantic -Wcast-align -Wundef
        $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>
        $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>)
    if(KITE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Collects the sources under the given folders (relative to the repository root).
# CONFIGURE_DEPENDS lets a new file join its layer without touching any CMakeLists.
function(kite_collect_sources out)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
