# Warnings for our own code; third-party headers come in as system includes.
function(kite_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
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
